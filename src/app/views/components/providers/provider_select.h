#pragma once

#include "models/enums/provider_enum.h"
#include "views/components/inputs/custom_select.h"

#include <functional>
#include <optional>

// The marketplace picker: every marketplace a store may connect, each with its mark and label.
// Clearable: a clear button once chosen, no required check, and the callback also hears "no
// value". Otherwise a choice is required and "no value" is never passed on.
class ProviderSelect : public CustomSelect
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<ProviderEnum>)>;

    struct Options {
        QString hint = QStringLiteral("Selecione uma Integração");
        // Only as wide as its content.
        bool compact = false;
        bool clearable = false;
    };

    ProviderSelect(std::optional<ProviderEnum> value, OnChanged onChanged, Options options, QWidget *parent = nullptr);
    ProviderSelect(std::optional<ProviderEnum> value, OnChanged onChanged, QWidget *parent = nullptr)
        : ProviderSelect(value, std::move(onChanged), Options{}, parent) {}

    std::optional<ProviderEnum> provider() const;
    void setProvider(std::optional<ProviderEnum> provider);

private:
    OnChanged m_onChanged;
};
