#pragma once

#include <QString>

class QApplication;

// Builds both themes from a brightness: sets AppColors' brightness first, then the palette and
// the one style sheet of the program. Font family Inter, loaded from the resources.
class AppTheme
{
public:
    // Loads the bundled fonts once; returns false when a font is missing from the resources.
    static bool loadFonts();
    static void apply(bool dark);
    static QString styleSheet(bool dark);
};
