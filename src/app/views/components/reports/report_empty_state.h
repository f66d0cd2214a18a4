#pragma once

#include "helpers/app_icons.h"

#include <QFrame>

// The card a report page shows instead of data: a large muted icon, a title and a short text.
class ReportEmptyState : public QFrame
{
    Q_OBJECT
public:
    ReportEmptyState(AppIcons::Shape icon, const QString &title, const QString &text, QWidget *parent = nullptr);
};
