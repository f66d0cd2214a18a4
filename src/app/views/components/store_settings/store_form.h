#pragma once

#include "core/json_read.h"
#include "helpers/picture_chooser.h"
#include "models/catalog/secao_da_loja.h"
#include "models/catalog/store_settings.h"
#include "views/components/catalog_inputs/address_picker.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class CustomButton;
class DeliveryStatusBanner;
class QLabel;
class StoreFormSection;

// The pictures of the identity section that go along with its save.
struct StoreFormPictures {
    std::optional<PickedPicture> logo;
    std::optional<PickedPicture> cover;
};

// One section of the store settings as a card: its fields, loaded from the store record handed
// in, and "Salvar …", which checks what is on screen and saves only this section's keys. A form
// shows one section; another section (or a newer record) is a new form, so nothing typed in one
// leaks into another and a picture left behind is never sent.
class StoreForm : public QWidget
{
    Q_OBJECT
public:
    using SaveFn = std::function<QCoro::Task<bool>(Json payload, StoreFormPictures pictures)>;
    using NavigateFn = std::function<void(SecaoDaLoja)>;

    StoreForm(const StoreSettings &settings, SecaoDaLoja section, NavigateFn navigate, SaveFn save,
              AddressPicker::Lookups lookups = {}, QWidget *parent = nullptr);

    SecaoDaLoja sectionKind() const { return m_kind; }
    StoreFormSection *section() const { return m_section; }
    template<typename T>
    T *sectionAs() const { return qobject_cast<T *>(m_section); }
    CustomButton *saveButton() const { return m_saveButton; }
    // Beside the button: why the last save was stopped (hidden otherwise).
    QLabel *blockedNote() const { return m_blockedNote; }
    DeliveryStatusBanner *banner() const { return m_banner; }
    QLabel *title() const { return m_title; }
    // Made once per form and sent with every address search of it.
    QString searchToken() const { return m_searchToken; }
    bool isSaving() const { return m_saving; }

    static QString slugChangeTitle();
    static QString slugChangeMessage(const QString &oldSlug, const QString &domain);

    // Check, ask when the link changes, build the payload, save. true when the save went through.
    QCoro::Task<bool> submit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> submitDetached();
    void focusFirstError();

    SecaoDaLoja m_kind;
    SaveFn m_save;
    QString m_searchToken;
    bool m_saving = false;
    DeliveryStatusBanner *m_banner = nullptr;
    QLabel *m_title = nullptr;
    StoreFormSection *m_section = nullptr;
    CustomButton *m_saveButton = nullptr;
    QLabel *m_blockedNote = nullptr;
};
