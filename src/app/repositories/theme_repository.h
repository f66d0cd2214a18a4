#pragma once

#include "models/enums/theme_mode.h"

#include <QCoroTask>

class ThemeRepository
{
public:
    // Restores the theme mode; any failure means "follow the system".
    static QCoro::Task<> load();
    // Changes the mode at once; a failure to store it is ignored.
    static QCoro::Task<> set(ThemeMode mode);
};
