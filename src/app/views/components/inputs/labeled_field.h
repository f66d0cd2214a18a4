#pragma once

#include <QWidget>

class QLabel;

// A muted 12 px label above any control, and an optional muted help text below it.
class LabeledField : public QWidget
{
    Q_OBJECT
public:
    LabeledField(const QString &label, QWidget *control, const QString &help = {}, QWidget *parent = nullptr);

    QWidget *control() const { return m_control; }
    void setHelp(const QString &help);

private:
    QWidget *m_control = nullptr;
    QLabel *m_help = nullptr;
};
