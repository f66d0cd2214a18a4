#pragma once

#include <QFrame>
#include <functional>

class CustomButton;

// A card for a tab with nothing in it yet: a title, a sentence and, for editors, the first action.
class CatalogEmptyState : public QFrame
{
    Q_OBJECT
public:
    // No `action` (or an empty label): no button.
    CatalogEmptyState(const QString &title, const QString &text, const QString &actionLabel,
                      std::function<void()> action, QWidget *parent = nullptr);

    CustomButton *button() const { return m_button; }

private:
    CustomButton *m_button = nullptr;
};
