/*
 * Builds a centred placeholder card, with a picture, a title and a wrapping text stacked in one
 * column. The constructor does everything and keeps no pointers, so the content is set once.
 */
#include "report_empty_state.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"

#include <QLabel>
#include <QVBoxLayout>

ReportEmptyState::ReportEmptyState(AppIcons::Shape icon, const QString &title, const QString &text, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("reportEmptyState"));
    setAttribute(Qt::WA_StyledBackground);
    // Limited to this object by name: the labels inside are QFrames too and would otherwise get
    // the dashed border.
    setStyleSheet(QStringLiteral("QFrame#reportEmptyState { background: %1; border: 1px dashed %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::outline())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 36, 32, 36);
    column->setSpacing(10);
    // This stretch and the equal one at the end share the spare height, which keeps the content in
    // the vertical middle.
    column->addStretch(1);
    auto *picture = new QLabel(this);
    picture->setPixmap(AppIcons::pixmap(icon, AppColors::withAlpha(AppColors::primary(), 0.7), 64, devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    // A picture has no text for a screen reader to speak, so it takes the title.
    picture->setAccessibleName(title);
    column->addWidget(picture);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("reportEmptyTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    AppStyles::header().applyTo(titleLabel);
    column->addWidget(titleLabel);
    auto *textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("reportEmptyText"));
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    // The muted colour sets the text apart from the title above it.
    AppStyles::subHeader().withColor(AppColors::textMuted()).applyTo(textLabel);
    // Full width: a wrapped label placed by an alignment flag gets a height for the wrong width and
    // loses its lines.
    column->addWidget(textLabel);
    column->addStretch(1);
}
