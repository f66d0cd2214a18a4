#include "anota_ai_help_dialog.h"

#include "core/build_settings.h"
#include "helpers/abrir_url.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
constexpr int kPictureMaxHeight = 400;

// The picture at the dialog's width, never taller than 400, with rounded corners.
class HelpPicture : public QWidget
{
public:
    HelpPicture(const QPixmap &pixmap, QWidget *parent) : QWidget(parent), m_pixmap(pixmap)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Makes the layout ask heightForWidth(); without this flag the picture would not get a
        // height that follows its width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return shown(width).height(); }
    QSize sizeHint() const override { return shown(448); }
    QSize minimumSizeHint() const override { return QSize(160, heightForWidth(160)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QSize size = shown(width());
        // When the height limit makes the picture narrower than the widget, the rest is split
        // evenly: 640 wide in 800 leaves 80 on each side.
        const QRectF target(QPointF((width() - size.width()) / 2.0, 0), QSizeF(size));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(target, AppRadius::md, AppRadius::md);
        p.setClipPath(clip);
        p.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
        // The clip must be off before the border is drawn, or its outer edge would be trimmed
        // along the rounded corners.
        p.setClipping(false);
        p.setPen(QPen(AppColors::border(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(target.adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::md, AppRadius::md);
    }

private:
    // Fits the picture into width x 400 and keeps its proportions. A 1600 x 1000 picture at width
    // 448 becomes 448 x 280; at width 800 it would be 500 tall, so the height decides and it
    // becomes 640 x 400. Smaller pictures are enlarged by the same rule. A null picture or a width
    // of 0 or less gives an invalid size.
    QSize shown(int width) const
    {
        if (m_pixmap.isNull() || width <= 0)
            return {};
        QSizeF size = QSizeF(m_pixmap.size()).scaled(QSizeF(width, kPictureMaxHeight), Qt::KeepAspectRatio);
        return size.toSize();
    }

    QPixmap m_pixmap;
};
} // namespace

const QString AnotaAIHelpDialog::kPicture = QStringLiteral(":/assets/images/ajuda-anota-ai.png");

AnotaAIHelpDialog::AnotaAIHelpDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("anotaaiHelpDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("anotaaiHelpText"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this off, a click emits linkActivated() instead of making Qt open the href, which here
    // is the mere marker "ajuda".
    text->setOpenExternalLinks(false);
    AppStyles::subHeader().applyTo(text);
    // The address itself stays in the build settings; the label only carries a marker.
    text->setText(QStringLiteral("Acesse o painel do Anota AI → Configurações → Integrações ou "
                                 "<a href=\"ajuda\" style=\"color:%1; font-weight:600\">clique aqui</a>")
                      .arg(AppColors::primary().name()));
    // Repeats the text without markup, so that a screen reader does not read out the HTML. Keep it
    // in step with the text above.
    text->setAccessibleName(QStringLiteral("Acesse o painel do Anota AI → Configurações → Integrações ou clique aqui"));
    connect(text, &QLabel::linkActivated, this, &AnotaAIHelpDialog::onLinkActivated);
    column->addWidget(text);

    const QPixmap pixmap(kPicture);
    // If the resource cannot be loaded, the dialog still works with its text and link alone.
    if (!pixmap.isNull()) {
        auto *picture = new HelpPicture(pixmap, this);
        picture->setObjectName(QStringLiteral("anotaaiHelpPicture"));
        picture->setAccessibleName(QStringLiteral("Tela de integrações do Anota AI com o ID da Loja e a Chave de Integração"));
        column->addWidget(picture);
    }
}

void AnotaAIHelpDialog::onLinkActivated()
{
    iniciarAbrirUrl(QUrl(BuildSettings::anotaAiHelpUrl()));
}

// The content is created without a parent and passed to the dialog call. The options and the title
// are locals of the coroutine, so they stay valid until the wait is over.
QCoro::Task<> AnotaAIHelpDialog::open(QWidget *context)
{
    AlertDialogOptions options;
    options.dismissible = true;
    options.maxWidth = 640;
    auto *content = new AnotaAIHelpDialog();
    const QString title = QStringLiteral("Onde encontrar os dados no Anota AI");
    co_await AppDialogs::showAlertDialog(context, content, title, options);
}
