#include "password_reset_page.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/navigator.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

PasswordResetPage::PasswordResetPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("passwordResetPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->addStretch(1);
    auto *title = new QLabel(QStringLiteral("Recuperar senha"), this);
    title->setObjectName(QStringLiteral("passwordResetTitle"));
    title->setAlignment(Qt::AlignCenter);
    AppStyles::title().applyTo(title);
    column->addWidget(title);
    column->addSpacing(16);
    auto *back = new QPushButton(QStringLiteral("Voltar"), this);
    back->setProperty("variant", QStringLiteral("outlined"));
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QPushButton::clicked, this, [] {
        if (auto *navigator = Navigator::instance())
            navigator->pop();
    });
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void PasswordResetPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background());
}
