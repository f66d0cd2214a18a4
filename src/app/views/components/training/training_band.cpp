/*
 * Shows a coloured strip with a warning and a leave button for as long as the training session is
 * active. The band keeps no state of its own: it reads the session once when built and then
 * follows its activeChanged signal. Leaving is handed to TrainingFlow, so the click itself does
 * not hide the band.
 */
#include "training_band.h"

#include "controllers/training_session.h"
#include "core/run_detached.h"
#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/overlay_host.h"
#include "views/training_flow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TrainingBand::TrainingBand(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trainingBand"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The same strong colour in both themes: it must not pass for part of the page.
    const QColor band = AppColors::amber();
    // The object names keep these rules off the other children. One arg call fills both places
    // marked %1, so the button's text has the band's colour.
    setStyleSheet(QStringLiteral("QWidget#trainingBand { background: %1; }"
                                 "QPushButton#leaveTraining { background: #FFFFFF; color: %1; border: none;"
                                 " border-radius: 8px; padding: 4px 14px; min-height: 0px; }"
                                 "QPushButton#leaveTraining:hover { background: #FFF3E0; }"
                                 "QPushButton#leaveTraining:focus { outline: none; border: 2px solid #2E2C2D; }")
                      .arg(AppColors::css(band)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 12, 8);
    row->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(AppIcons::alert, Qt::white, 20, devicePixelRatioF()));
    icon->setFixedSize(20, 20);
    row->addWidget(icon);
    auto *label = new QLabel(text(), this);
    label->setObjectName(QStringLiteral("trainingBandText"));
    label->setWordWrap(true);
    AppStyles::itemLabel().withColor(Qt::white).applyTo(label);
    label->setFont(AppStyles::font(15, QFont::DemiBold));
    row->addWidget(label, 1);
    auto *leave = new QPushButton(QStringLiteral("Sair do treino"), this);
    leave->setObjectName(QStringLiteral("leaveTraining"));
    leave->setCursor(Qt::PointingHandCursor);
    leave->setFont(AppStyles::font(14, QFont::DemiBold));
    leave->setFixedHeight(32);
    connect(leave, &QPushButton::clicked, this, [] { runDetached(TrainingFlow::end(), QStringLiteral("sair do treino")); });
    row->addWidget(leave);
    AppAccessibility::markAlert(this, text());
    OverlayHost::mark(this, OverlayHost::Layer::band);

    auto &session = TrainingSession::instance();
    connect(&session, &TrainingSession::activeChanged, this, &TrainingBand::follow);
    // The signal only reports changes, so a band built in the middle of a session has to read the
    // current state itself.
    follow(session.isActive());
}

// Becoming visible also lifts the band above its siblings and announces it to screen readers;
// hiding it is silent.
void TrainingBand::follow(bool active)
{
    setVisible(active);
    if (active) {
        raise();
        AppAccessibility::announce(this);
    }
}
