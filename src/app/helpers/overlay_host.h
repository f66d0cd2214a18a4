#pragma once

class QWidget;

// Keeps the layers above the page stack in order: dialogs (in the order they opened), then the
// loading overlay, then the training band, then the toasts. Every layer is a child of the App root.
namespace OverlayHost {

// The training band sits in the root's layout, but no pop-up may cover its way out.
enum class Layer { dialog = 1, loading = 2, band = 3, toasts = 4 };

void setRoot(QWidget *root);
// The App root when `context` lives in its window, else the context's own window.
QWidget *rootFor(QWidget *context);
void mark(QWidget *widget, Layer layer);
// Raises every marked child of `root` so the layers stack in order.
void restack(QWidget *root);

} // namespace OverlayHost
