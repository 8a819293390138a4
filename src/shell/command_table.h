#pragma once
// The command vocabulary of the main window (alMain): names, categories, captions, hints,
// shortcuts, pictures and initial states, plus the toolbars and popup menus that show them.
#include "directory/widgets/command.h"
#include "shell/image_list.h"
#include <QMenu>
#include <QToolBar>

// Adds the commands to alMain in their fixed order, without handlers (after the first 26:
// aSettings opens the options dialog, aPasswordCheck the password check, aImport and aExport
// exchange files with other programs).
void CreateCommands(TCommandList &alMain, const TImageList &ilMain);

// tbMain: Exit | New, Open, Close | Import, Export | Change password, Password check, About,
// Minimize, Settings.
void FillMainToolBar(QToolBar *tbMain, const TCommandList &alMain);
// tbGroup: label "   Группы ", root add, add, rename, delete.
void FillGroupToolBar(QToolBar *tbGroup, const TCommandList &alMain);
// tbRecord: label "   Записи ", add, delete, edit, confirm, cancel.
void FillRecordToolBar(QToolBar *tbRecord, const TCommandList &alMain);
// pmTree: record add, record delete | group add, group delete, root group add.
void FillTreeMenu(QMenu *pmTree, const TCommandList &alMain);
// pmTray: About, Restore, Settings, Exit.
void FillTrayMenu(QMenu *pmTray, const TCommandList &alMain);
