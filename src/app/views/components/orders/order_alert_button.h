#pragma once

#include "models/setting.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <optional>

class QAction;
class QMenu;
class QVariantAnimation;

// The bell in the top bar: how a new order is announced (pop-up and sound, pop-up only, or
// neither), with a menu to switch the two settings behind it.
class OrderAlertButton : public QAbstractButton
{
    Q_OBJECT
public:
    // In declaration order.
    enum class EstadoDoAviso { completo, semSom, mudo };
    static constexpr int kCrossFadeMs = 200;
    static constexpr int kSwingMs = 450;

    static EstadoDoAviso estadoFor(const Setting &setting);
    static QString tooltipFor(EstadoDoAviso estado);
    static QColor colorFor(EstadoDoAviso estado, bool dark);
    // The bell's tilt in radians at v in [0, 1] of the swing: two full swings dying out.
    static qreal swingAngle(qreal v);

    explicit OrderAlertButton(QWidget *parent = nullptr);

    EstadoDoAviso estado() const { return m_estado; }
    QMenu *menu() const { return m_menu; }
    QAction *popupAction() const { return m_popupAction; }
    QAction *soundAction() const { return m_soundAction; }
    QMenu *openMenu();
    bool isSwinging() const;
    bool isCrossFading() const;
    // The tilt being painted now, in radians.
    qreal currentAngle() const { return m_angle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A toggled setting reached the store (tests wait on it).
    void settingSaved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();
    void toggle(bool popup);
    QCoro::Task<> save(Setting setting);

    EstadoDoAviso m_estado = EstadoDoAviso::completo;
    EstadoDoAviso m_previous = EstadoDoAviso::completo;
    qreal m_fade = 1.0; // 0: the previous icon, 1: the current one
    qreal m_angle = 0.0;
    QVariantAnimation *m_fadeAnimation = nullptr;
    QVariantAnimation *m_swingAnimation = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_popupAction = nullptr;
    QAction *m_soundAction = nullptr;
    // A toggle not yet stored: the next toggle builds on it, not on the stored record.
    std::optional<Setting> m_pending;
};
