#pragma once

class QLocale;

namespace ui {

// Installs Qt's own translations for the locale (the texts of standard buttons and file dialogs), from
// Qt's translations folder, once per application. False when no translation of the locale is there.
bool installQtTranslations(const QLocale& locale);

} // namespace ui
