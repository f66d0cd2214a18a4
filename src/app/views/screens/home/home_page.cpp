#include "home_page.h"

#include <QLabel>
#include <QVBoxLayout>

HomePage::HomePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Início"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
