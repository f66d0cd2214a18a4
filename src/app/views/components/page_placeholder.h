#pragma once

#include "helpers/app_icons.h"

#include <QWidget>
#include <optional>

// Stand-in for a working page that is not there yet: the page's title and a short muted line.
class PagePlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit PagePlaceholder(const QString &title, std::optional<AppIcons::Shape> icon = std::nullopt,
                             QWidget *parent = nullptr);

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshIcon();

    QString m_title;
    std::optional<AppIcons::Shape> m_icon;
    class QLabel *m_iconLabel = nullptr;
};
