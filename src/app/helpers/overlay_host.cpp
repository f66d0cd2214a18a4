/*
 * Keeps overlays in layer order under a shared root. mark stores a layer number as a dynamic
 * property, and restack raises the marked children; unmarked ones stay below.
 */
#include "overlay_host.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {
QPointer<QWidget> g_root;
const char *const kLayerProperty = "ridodorOverlayLayer";
} // namespace

namespace OverlayHost {

void setRoot(QWidget *root) { g_root = root; }

QWidget *rootFor(QWidget *context)
{
    // A context in another window gets that window instead of the shared root.
    if (g_root && (!context || context->window() == g_root->window()))
        return g_root;
    return context ? context->window() : nullptr;
}

void mark(QWidget *widget, Layer layer) { widget->setProperty(kLayerProperty, static_cast<int>(layer)); }

void restack(QWidget *root)
{
    if (!root)
        return;
    QList<QWidget *> layers;
    for (QObject *child : root->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->property(kLayerProperty).isValid())
            layers.append(widget);
    }
    // children() is in stacking order; a stable sort keeps dialogs in the order they opened.
    std::stable_sort(layers.begin(), layers.end(), [](QWidget *a, QWidget *b) {
        return a->property(kLayerProperty).toInt() < b->property(kLayerProperty).toInt();
    });
    // Each raise goes above the previous one, so layers 2, 1, 2 are raised as 1, 2, 2 and the
    // highest ends on top.
    for (QWidget *widget : layers)
        widget->raise();
}

} // namespace OverlayHost
