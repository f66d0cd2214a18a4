#pragma once

#include "helpers/app_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <functional>
#include <optional>

class QHBoxLayout;

// The filled button of the kit. Without an action it is disabled. The label colour follows the
// background: onPrimary on the accent, the text colour on transparent, dark or white by luminance
// on anything else.
class CustomButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class IconPosition { start, end };

    explicit CustomButton(const QString &text = {}, QWidget *parent = nullptr);

    // None disables the button.
    void setOnPressed(std::function<void()> action);
    // Invalid colour: the accent. Qt::transparent: a text button.
    void setBackground(const QColor &color);
    void setBorderColor(const QColor &color);
    void setButtonHeight(int height);
    void setButtonWidth(int width);
    void setRadius(int radius) { m_radius = radius; update(); }
    void setIconShape(AppIcons::Shape shape, IconPosition position = IconPosition::start);
    // Any content in place of the text (a spinner, a row of widgets...).
    void setContent(QWidget *content);

    QColor backgroundColor() const;
    QColor foregroundColor() const;
    static QColor foregroundFor(const QColor &background);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::function<void()> m_action;
    QColor m_background; // invalid: accent
    QColor m_border;
    int m_height = 48;
    std::optional<int> m_width;
    int m_radius = 12;
    std::optional<AppIcons::Shape> m_iconShape;
    IconPosition m_iconPosition = IconPosition::start;
    QPointer<QWidget> m_content;
};
