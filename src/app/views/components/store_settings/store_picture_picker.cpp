/*
 * Lets the user choose a picture and previews it, keeping the chosen file in memory for the owner
 * to read. A click on the area or the button starts choose(), which waits for the file chooser and
 * passes a result to setPicked(). That stores the file, decodes a reduced preview, calls refresh()
 * and announces the change. refresh() is the one place that brings the area, the network picture
 * and the button text in line with m_picked and m_hasUrl. A new pick covers the current picture
 * without discarding it.
 */
#include "store_picture_picker.h"

#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/focus_ring.h"
#include "views/components/network_picture.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr qreal kPickerRadius = 12;

// The picture itself: a rounded box that shows what the picker holds and opens the chooser.
class StorePictureArea : public QAbstractButton
{
public:
    StorePictureArea(QSize size, QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        // The button beside it is the keyboard's way in; this is for the pointer.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }
    QImage image;
    // Tells the paint code that a child widget draws the picture, so the add-photo mark is left
    // out and the border is solid.
    bool showsNetwork = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the edges in by half a pixel centres the one-pixel border on whole pixels, so it
        // stays crisp and is not cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(box, kPickerRadius, kPickerRadius);
        p.fillPath(clip, AppColors::surfaceVariant());
        if (!image.isNull()) {
            // Cover the box, cropping what falls outside, as the storefront shows it.
            const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            // The picture is centred, so the crop is equal on both sides. In a 99 by 99 box a 400
            // by 200 picture scales to 198 by 99 and starts 49.5 pixels left of the box, where the
            // clip path cuts it.
            const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2, scaled.width(),
                                scaled.height());
            p.save();
            p.setClipPath(clip);
            p.drawImage(target, image);
            p.restore();
        } else if (!showsNetwork) {
            // The add-photo mark: a small picture frame with a plus.
            const QColor muted = AppColors::textMuted();
            const QPointF c = box.center();
            QPen pen(muted, 1.6);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            const QRectF frame(c.x() - 13, c.y() - 10, 24, 20);
            p.drawRoundedRect(frame, 3, 3);
            p.drawPolyline(QPolygonF({QPointF(frame.left() + 3, frame.bottom() - 3), QPointF(frame.left() + 10, frame.top() + 9),
                                      QPointF(frame.left() + 15, frame.bottom() - 6), QPointF(frame.left() + 18, frame.bottom() - 9),
                                      QPointF(frame.right() - 2, frame.bottom() - 3)}));
            // Filled with the background colour so the circle covers the corner of the frame and
            // the plus stays readable.
            p.setBrush(AppColors::surfaceVariant());
            p.drawEllipse(QPointF(frame.right(), frame.top()), 7, 7);
            p.drawLine(QPointF(frame.right() - 3.5, frame.top()), QPointF(frame.right() + 3.5, frame.top()));
            p.drawLine(QPointF(frame.right(), frame.top() - 3.5), QPointF(frame.right(), frame.top() + 3.5));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(underMouse() ? AppColors::outline() : AppColors::border(), 1, showsNetwork || !image.isNull() ? Qt::SolidLine : Qt::DashLine));
        p.drawRoundedRect(box, kPickerRadius, kPickerRadius);
        if (hasFocus())
            FocusRing::paint(p, box, kPickerRadius);
    }
};

QImage storePickerDecode(const QByteArray &bytes, QSize box)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Decoded at twice the box: sharp on a high-density screen, small in memory.
    const QSize size = reader.size();
    // For a 100 by 100 box the target is 200 by 200, and a 4000 by 3000 picture is decoded at 266
    // by 200: the short side fits and the long one is left for the paint code to crop.
    const QSize wanted = box * 2;
    if (size.isValid() && (size.width() > wanted.width() || size.height() > wanted.height()))
        reader.setScaledSize(size.scaled(wanted, Qt::KeepAspectRatioByExpanding));
    // Bytes that cannot be decoded give a null image, and the area then draws the add-photo mark.
    return reader.read();
}
} // namespace

StorePicturePicker::StorePicturePicker(const QString &label, QSize size, std::optional<QString> currentUrl, QWidget *parent)
    : QWidget(parent), m_label(label)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(label, this);
    title->setFont(AppStyles::font(12, QFont::Medium));
    title->setProperty("muted", true);
    column->addWidget(title);

    auto *area = new StorePictureArea(size, this);
    area->setObjectName(QStringLiteral("pictureArea"));
    area->setAccessibleName(QStringLiteral("Escolher ") + label.toLower());
    m_area = area;
    // An address made only of spaces counts as no picture.
    m_hasUrl = currentUrl && !currentUrl->trimmed().isEmpty();
    if (m_hasUrl) {
        m_network = new NetworkPicture(area);
        m_network->setObjectName(QStringLiteral("currentPicture"));
        m_network->setFillsArea(true);
        // The network picture lies on top of the area, so it must let the mouse through or clicks
        // would not reach the button below.
        m_network->setAttribute(Qt::WA_TransparentForMouseEvents);
        // One pixel is left free on each side so the area's own border stays visible around the
        // picture.
        m_network->setGeometry(area->rect().adjusted(1, 1, -1, -1));
        m_network->setSource(QUrl(currentUrl->trimmed()));
        area->showsNetwork = true;
    }
    column->addWidget(area);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("pictureButton"));
    m_button->setProperty("variant", QStringLiteral("outlined"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QPushButton { font-size: 13px; min-height: 32px; padding: 0 12px; }"));
    column->addWidget(m_button, 0, Qt::AlignLeft);
    column->addStretch(1);

    const auto open = [this] { runDetached(choose(), QStringLiteral("escolher imagem da loja")); };
    connect(m_area, &QAbstractButton::clicked, this, open);
    connect(m_button, &QPushButton::clicked, this, open);
    refresh();
}

void StorePicturePicker::setPicked(std::optional<PickedPicture> picture)
{
    // An empty value drops the pick, and refresh() then brings the current picture back if there
    // is one.
    m_picked = std::move(picture);
    m_image = m_picked ? storePickerDecode(m_picked->bytes, m_area->size()) : QImage();
    refresh();
    emit pickedChanged();
}

QCoro::Task<> StorePicturePicker::choose()
{
    // Both click handlers lead here, so this keeps a second chooser from opening while the first
    // is still waiting.
    if (m_choosing)
        co_return;
    // The picker may be destroyed while the chooser is open. The guarded pointer turns null in
    // that case, and it has to be tested before any member is touched after the wait.
    QPointer<StorePicturePicker> self(this);
    m_choosing = true;
    std::optional<PickedPicture> chosen = co_await PictureChooser::choose(this);
    if (!self)
        co_return;
    // Cleared before setPicked(), so a slot of pickedChanged() may open the chooser again, and
    // cleared on a cancel too, or the picker would stay blocked.
    m_choosing = false;
    if (chosen)
        setPicked(std::move(chosen));
}

void StorePicturePicker::refresh()
{
    // The cast holds because the constructor stores only a StorePictureArea in m_area.
    auto *area = static_cast<StorePictureArea *>(m_area);
    area->image = m_image;
    if (m_network)
        m_network->setVisible(!m_picked);
    area->showsNetwork = m_network && !m_picked;
    area->update();
    const QString action = hasPicture() ? QStringLiteral("Trocar") : QStringLiteral("Escolher");
    m_button->setText(action);
    m_button->setAccessibleName(action + QStringLiteral(" ") + m_label.toLower());
    if (m_picked)
        m_area->setToolTip(m_picked->fileName);
}
