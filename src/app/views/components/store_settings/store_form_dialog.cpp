/*
 * Provides the frame shared by the store's dialogs: a scrolling body for the fields with a cancel
 * and a save button below. A derived class fills body(), calls fieldsBuilt() to wire Enter and the
 * Tab order, and implements payload(). submit() asks for that payload, shows a spinner while the
 * save callback runs, and closes the dialog when the answer is true. The body's height follows
 * both its fields and the window, recalculated when the dialog is shown or the fields' layout
 * changes.
 */
#include "store_form_dialog.h"

#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/focus_chain.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/form_field.h"
#include "views/components/spinner.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kStoreDialogWindowMargin = 260;
// Used twice: as the floor of bodyHeightFor() and as the limit of the scroll area's minimum
// height.
constexpr int kStoreDialogMinBody = 200;
constexpr int kStoreDialogActionWidth = 130;

// Asks for the height of its fields, up to what the window leaves for them; past that it scrolls.
class StoreDialogScroll : public QScrollArea
{
public:
    StoreDialogScroll(int maxBody, QWidget *parent) : QScrollArea(parent), m_maxBody(maxBody) {}

    // The smaller of what the fields want and what the window allows. With a limit of 480 and
    // fields 600 high, an 800 high window gives 480 and a 600 high one gives 340; fields 150 high
    // get 150 in both.
    QSize sizeHint() const override
    {
        // window() returns the widget itself when it has no window above it; its own height must
        // not decide its hint, so the plain limit is used then.
        const QWidget *top = window();
        const int windowHeight = top && top != this && top->height() > 0 ? top->height() : 0;
        const int cap = windowHeight > 0 ? StoreFormDialog::bodyHeightFor(windowHeight, m_maxBody) : m_maxBody;
        const int wanted = widget() ? widget()->sizeHint().height() : 0;
        return QSize(QScrollArea::sizeHint().width(), std::min(wanted, cap));
    }
    // Short fields lower the minimum as well: fields 150 high ask for 150 and not 200, so no empty
    // space is forced.
    QSize minimumSizeHint() const override { return QSize(0, std::min(sizeHint().height(), kStoreDialogMinBody)); }

protected:
    bool event(QEvent *e) override
    {
        // updateGeometry() makes the parent layout ask for sizeHint() again; without it the old
        // height would stay.
        if (e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::event(e);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // A field's message appearing makes the fields taller: ask again.
        if (watched == widget() && e->type() == QEvent::LayoutRequest)
            updateGeometry();
        // QScrollArea watches its widget through this same function, so the base version still has
        // to run.
        return QScrollArea::eventFilter(watched, e);
    }

private:
    int m_maxBody;
};

// Takes the task by value, which keeps it alive in this coroutine's frame until the save ends, and
// drops its result.
QCoro::Task<> storeDialogSubmitted(QCoro::Task<bool> saving)
{
    co_await std::move(saving);
}

Spinner *storeDialogSpinner()
{
    auto *spinner = new Spinner(20);
    spinner->setColor(AppColors::onPrimary());
    spinner->setLineWidth(2.5);
    return spinner;
}
} // namespace

// Leaves the body empty: payload() is pure virtual and the fields come from the derived class.
// Note the two similar names: m_onSave is the callback, m_save the button.
StoreFormDialog::StoreFormDialog(SaveCallback save, std::optional<qint64> id, int maxBodyHeight, QWidget *parent)
    : QWidget(parent), m_onSave(std::move(save)), m_id(id), m_maxBodyHeight(maxBodyHeight)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *scroll = new StoreDialogScroll(maxBodyHeight, this);
    m_scroll = scroll;
    m_scroll->setObjectName(QStringLiteral("storeDialogBody"));
    // Lets the body take the width of the view, which matters because the horizontal scroll bar is
    // off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area itself out of the Tab order, so Tab goes from field to field.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_bodyWidget = new QWidget();
    m_bodyWidget->setObjectName(QStringLiteral("storeDialogFields"));
    m_bodyWidget->setAutoFillBackground(false);
    m_body = new QVBoxLayout(m_bodyWidget);
    // Room at the right for the scroll bar, so it never covers a field.
    m_body->setContentsMargins(2, 2, 10, 2);
    m_body->setSpacing(14);
    // The scroll area takes ownership of the body, which was created without a parent. The layout
    // is set before this call because Qt does not show a widget whose layout is added afterwards.
    m_scroll->setWidget(m_bodyWidget);
    m_bodyWidget->installEventFilter(m_scroll);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    auto *actions = new QHBoxLayout();
    actions->setSpacing(12);
    actions->addStretch(1);
    m_cancel = new CustomButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("storeDialogCancel"));
    m_cancel->setBackground(Qt::transparent);
    m_cancel->setBorderColor(AppColors::border());
    m_cancel->setButtonWidth(kStoreDialogActionWidth);
    m_cancel->setOnPressed([this] { AppDialogs::close(this); });
    actions->addWidget(m_cancel);
    m_save = new CustomButton(QStringLiteral("Salvar"), this);
    m_save->setObjectName(QStringLiteral("storeDialogSave"));
    m_save->setButtonWidth(kStoreDialogActionWidth);
    m_save->setOnPressed([this] { runDetached(storeDialogSubmitted(submit()), QStringLiteral("salvar formulário da loja")); });
    actions->addWidget(m_save);
    column->addLayout(actions);
}

// With a limit of 480, a window of 900 leaves 640 and gives 480, one of 600 gives 340, and one of
// 400 leaves 140 and is raised to 200. maxBodyHeight must be at least kStoreDialogMinBody, since
// std::clamp needs its bounds in order.
int StoreFormDialog::bodyHeightFor(int windowHeight, int maxBodyHeight)
{
    return std::clamp(windowHeight - kStoreDialogWindowMargin, kStoreDialogMinBody, maxBodyHeight);
}

bool StoreFormDialog::validateShown()
{
    bool valid = true;
    for (FormField *field : m_bodyWidget->findChildren<FormField *>()) {
        // isVisibleTo() asks whether the field would show with the body, so the answer does not
        // depend on the dialog being on screen. validate() stands before && so that it runs for
        // each shown field and marks them together; the other way round, the first failure would
        // skip the rest.
        if (field->isVisibleTo(m_bodyWidget) && field->isEnabled())
            valid = field->validate() && valid;
    }
    return valid;
}

void StoreFormDialog::fieldsBuilt()
{
    for (CustomTextField *field : m_bodyWidget->findChildren<CustomTextField *>()) {
        // fieldsBuilt() may run again when fields are added. The unique connection keeps one Enter
        // from saving twice, and it needs a member function as the slot, since Qt cannot compare
        // lambdas.
        connect(field, &CustomTextField::submitted, this, &StoreFormDialog::onFieldSubmitted, Qt::UniqueConnection);
    }
    // The buttons were made before the fields: put them after the last field in the Tab order.
    QWidget *last = nullptr;
    // The focus chain is a ring, so the walk ends on returning to this dialog. The last body
    // widget met is where the buttons are attached; with none, the order stays as it is.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (m_bodyWidget->isAncestorOf(w))
            last = w;
    if (last) {
        setTabOrder(last, m_cancel);
        setTabOrder(m_cancel, m_save);
    }
}

void StoreFormDialog::onFieldSubmitted() { m_save->click(); }

void StoreFormDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is known now: the fields take the height it leaves them.
    m_scroll->updateGeometry();
    // The dialog gives the keyboard to its first stop once shown; that is the first field, not a
    // button of the row below.
    QMetaObject::invokeMethod(this, [this] {
        QWidget *focused = QApplication::focusWidget();
        if (!focused || focused == m_cancel || focused == m_save)
            FocusChain::focusFirst(m_bodyWidget);
    }, Qt::QueuedConnection);
}

QCoro::Task<bool> StoreFormDialog::submit()
{
    if (m_saving)
        co_return false;
    // payload() validates as well as builds, so an empty result ends here, before the spinner
    // shows or the callback runs.
    const std::optional<Json> built = payload();
    if (!built)
        co_return false;
    QPointer<StoreFormDialog> self(this);
    // Set before refreshBusy(), which reads it.
    m_saving = true;
    refreshBusy();
    bool saved = false;
    try {
        saved = co_await m_onSave(*built, m_id);
    } catch (const std::exception &) {
        // The callback reported it; the dialog stays open with what was typed.
        saved = false;
    }
    // The dialog can be destroyed while the callback runs; from here on members may be used only
    // if it still exists.
    if (!self)
        co_return saved;
    m_saving = false;
    refreshBusy();
    // Closing comes last, after the busy state is cleared. A false answer or an exception skips
    // it, and the button can be pressed again.
    if (saved)
        AppDialogs::close(this, true);
    co_return saved;
}

// Derives the button's content from m_saving alone, so it has to be called after each change of
// that flag.
void StoreFormDialog::refreshBusy()
{
    m_save->setContent(m_saving ? storeDialogSpinner() : nullptr);
}
