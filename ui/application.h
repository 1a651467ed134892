#pragma once

#include <QStringList>

class QApplication;
class QLocale;

namespace kvadrel::ui {

// The name the desktop entry is installed under (kvadrel.desktop): the
// desktop matches the running window to its entry and icon by it.
inline constexpr char kDesktopFileName[] = "kvadrel";

// Qt's own texts (the file dialogs, the buttons of the message boxes, the
// panes' context menus) in the language of `locale`, from the translations
// Qt is installed with. False when there are none for that language; Qt then
// speaks English, and the program's own captions are unchanged either way.
bool LoadQtTranslations(QApplication &app, const QLocale &locale);

// The program's own captions that the code writes in English (menus, buttons,
// file filters, the dialogs of the user systems), in the language of
// `locale` when the program has them: Russian. False otherwise, and the
// captions stay as written.
bool LoadProgramTranslations(QApplication &app, const QLocale &locale);

// What every start does before the first window: the program's names, its
// icon, and Qt's texts and its own in the user's language.
void SetUpApplication(QApplication &app);

// The file named on the command line (as "Open with" on the desktop gives
// it), once Qt has taken its own options out: the first argument that is not
// an option, or the first after "--"; empty when there is none.
QString FileArgument(const QStringList &arguments);

} // namespace kvadrel::ui
