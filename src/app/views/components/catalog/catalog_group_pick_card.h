#pragma once

#include "models/catalog/catalog_option_group.h"

#include <QAbstractButton>

// One option group offered in the product dialog: a check box, the group's name, its rule and
// its options; a click anywhere on the card links or unlinks the group.
class CatalogGroupPickCard : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CatalogGroupPickCard(const CatalogOptionGroup &group, QWidget *parent = nullptr);

    qint64 groupId() const { return m_id; }
    // The options' names joined with " · " (empty without options).
    QString optionsText() const { return m_options; }
    QString ruleText() const { return m_rule; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    qint64 m_id = 0;
    QString m_rule;
    QString m_options;
};
