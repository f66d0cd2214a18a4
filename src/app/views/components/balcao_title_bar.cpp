/*
 * Builds the dark bar with a title, a busy indicator and two buttons. It does no loading or
 * closing itself: the button clicks leave as signals, and the owner reports progress back through
 * setLoading. The layout runs from left to right, with a stretch that keeps the buttons at the
 * right edge.
 */
#include "balcao_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

BalcaoTitleBar::BalcaoTitleBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("balcaoTitleBar"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute, so
    // the dark colour would be missing. The rules below find the bar by the object name set above.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(44);
    setStyleSheet(QStringLiteral(
        "#balcaoTitleBar { background: #2B2D2F; }"
        "#balcaoTitleBar QLabel { color: white; font-size: 13px; font-weight: 600; }"
        "#balcaoTitleBar QToolButton { color: white; background: transparent; border: none; padding: 6px 10px;"
        " border-radius: 8px; font-size: 13px; }"
        "#balcaoTitleBar QToolButton:hover { background: rgba(255,255,255,0.12); }"
        "#balcaoTitleBar QProgressBar { background: rgba(255,255,255,0.2); border: none; border-radius: 2px; }"
        "#balcaoTitleBar QProgressBar::chunk { background: white; border-radius: 2px; }"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 8, 0);
    layout->setSpacing(12);

    auto *title = new QLabel(QStringLiteral("Novo pedido"), this);
    title->setObjectName(QStringLiteral("balcaoTitle"));
    layout->addWidget(title);

    m_spinner = new QProgressBar(this);
    m_spinner->setObjectName(QStringLiteral("balcaoSpinner"));
    // A range with equal ends puts QProgressBar in busy mode, which suits a load whose progress is
    // unknown.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setAccessibleName(QStringLiteral("Carregando"));
    m_spinner->setFixedSize(48, 4);
    // Hidden explicitly so that showing the bar does not reveal it; only setLoading(true) does.
    // While hidden it takes no room in the layout.
    m_spinner->hide();
    layout->addWidget(m_spinner);
    layout->addStretch();

    auto *reload = new QToolButton(this);
    reload->setObjectName(QStringLiteral("balcaoReload"));
    reload->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    reload->setToolTip(QStringLiteral("Recarregar"));
    // This button shows only an icon, so the accessible name gives screen readers something to
    // announce. The close button has visible text.
    reload->setAccessibleName(QStringLiteral("Recarregar"));
    connect(reload, &QToolButton::clicked, this, &BalcaoTitleBar::reloadRequested);
    layout->addWidget(reload);

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("balcaoClose"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setText(QStringLiteral("Fechar"));
    close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(close, &QToolButton::clicked, this, &BalcaoTitleBar::closeRequested);
    layout->addWidget(close);
}

void BalcaoTitleBar::setLoading(bool loading) { m_spinner->setVisible(loading); }
bool BalcaoTitleBar::isLoading() const { return m_spinner->isVisible(); }
