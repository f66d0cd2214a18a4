#pragma once

#include <QLabel>

// A one-line label that cuts its text with an ellipsis to the width it gets.
class CatalogElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CatalogElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refit();
    QString m_full;
};
