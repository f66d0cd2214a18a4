#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class CustomTextField;
class QAbstractButton;
class QFrame;

// The storefront's brand colour: ten ready swatches, "Usar a cor padrão", a preview and the
// code typed by hand. Reports "#RRGGBB" text, or none for the default colour.
class BrandColorField : public QWidget
{
    Q_OBJECT
public:
    BrandColorField(std::optional<QString> colour, std::function<void(const std::optional<QString> &)> onChanged,
                    QWidget *parent = nullptr);

    static const QStringList &swatchCodes();
    // "#" and six hexadecimal digits, read as red, green and blue, opaque; none otherwise.
    static std::optional<QColor> toColor(const QString &code);
    // The code field's check: none when empty or a valid code, else "Use o formato #RRGGBB".
    static std::optional<QString> codeCheck(const QString &text);

    std::optional<QString> colour() const { return m_colour; }
    // The colour shown in the preview: the current one, or the app's accent when it is not valid.
    QColor previewColor() const;

    CustomTextField *codeField() const { return m_code; }
    // The ten swatches, in order; a swatch is checked when it marks the current colour.
    QList<QAbstractButton *> swatches() const { return m_swatches; }
    QAbstractButton *defaultSwatch() const { return m_default; }

private:
    void choose(const std::optional<QString> &code);
    void refresh();

    std::optional<QString> m_colour;
    std::function<void(const std::optional<QString> &)> m_onChanged;
    QList<QAbstractButton *> m_swatches;
    QAbstractButton *m_default = nullptr;
    QFrame *m_preview = nullptr;
    CustomTextField *m_code = nullptr;
};
