#pragma once

#include "form_field.h"
#include "helpers/app_validator.h"

#include <QList>
#include <QPointer>
#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QValidator;

// The text field of every form: filled, rounded, a thin outline that turns the secondary colour
// on focus and red on error, a lock when disabled, optional prefix and suffix controls.
class CustomTextField : public FormField
{
    Q_OBJECT
public:
    enum class Keyboard { text, number, phone, email, multiline };

    explicit CustomTextField(QWidget *parent = nullptr);
    explicit CustomTextField(const QString &hint, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString hint() const;
    void setHint(const QString &hint);

    void setValidator(TextRule rule) { m_rule = std::move(rule); }
    void setOnSaved(std::function<void(const QString &)> action) { m_onSaved = std::move(action); }
    // More than one line switches to a multi-line editor of that many lines.
    void setMaxLines(int lines);
    void setKeyboard(Keyboard keyboard);
    // Masks run in order on every edit; the field takes them.
    void addMask(QValidator *mask);
    void setPrefix(QWidget *prefix);
    void setSuffix(QWidget *suffix);
    void setAutoFocus(bool autoFocus) { m_autoFocus = autoFocus; }
    void setObscured(bool obscured);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // The field only as wide as its text.
    void setShrinkWrap(bool shrink);
    void setMaxLength(int length);

    bool validate() override;
    void save() override;

    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    QFrame *frame() const { return m_frame; }

signals:
    void textChanged(const QString &text);
    // Focus left the field by a click elsewhere.
    void tappedOutside();
    void submitted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void showErrorState(bool error) override;
    void refreshAccessible() override;

private:
    QWidget *editor() const;
    void onEdited();
    void refreshLock();
    void refreshShrink();
    void setFrameProperty(const char *name, bool value);

    QFrame *m_frame = nullptr;
    QHBoxLayout *m_row = nullptr;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QPointer<QWidget> m_prefix;
    QPointer<QWidget> m_suffix;
    QLabel *m_lock = nullptr;
    QValidator *m_chain = nullptr;
    TextRule m_rule;
    std::function<void(const QString &)> m_onSaved;
    bool m_autoFocus = false;
    bool m_shrink = false;
    int m_maxLines = 1;
    int m_maxLength = 0; // 0: no limit
};
