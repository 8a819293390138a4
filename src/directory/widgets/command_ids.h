/*
 * One X-macro list drives the enum, the count and the name table, so all three keep the same
 * order. An id's underlying value therefore indexes every array sized by CommandIdCount.
 */
#pragma once
// Every command of the main window's command table, by a typed id. The names are the
// commands' object names (what accessibility and the tests see); the table in the shell
// gives each its caption, shortcut and picture.
#include <QLatin1String>
#include <cstddef>

// Each entry is X(name); expanding the list with another definition of X yields another view of
// it, so adding a command here adds its id, its count and its name together. Position is the
// value: aExit is 0, aNew 1, through aExport at 25.
#define KEYFOLD_COMMAND_IDS(X)                                                                     \
    X(aExit)                                                                                       \
    X(aNew)                                                                                        \
    X(aOpen)                                                                                       \
    X(aClose)                                                                                      \
    X(aAbout)                                                                                      \
    X(aRecordDelete)                                                                               \
    X(aRecordAdd)                                                                                  \
    X(aSave)                                                                                       \
    X(aGroupAdd)                                                                                   \
    X(aGroupDelete)                                                                                \
    X(aGroupRootAdd)                                                                               \
    X(aMaximize)                                                                                   \
    X(aChangePassword)                                                                             \
    X(aOpenLink)                                                                                   \
    X(aLoginCopy)                                                                                  \
    X(aPasswordCopy)                                                                               \
    X(aPasswordGenerate)                                                                           \
    X(aMinimize)                                                                                   \
    X(aGroupEdit)                                                                                  \
    X(aRecordEdit)                                                                                 \
    X(aRecordEditConfirm)                                                                          \
    X(aRecordEditCancel)                                                                           \
    X(aSettings)                                                                                   \
    X(aPasswordCheck)                                                                              \
    X(aImport)                                                                                     \
    X(aExport)

// Enumerators take the default values in list order, so aSave is 7. They must stay consecutive
// from 0 for FById and Names to be indexed by them.
enum class TCommandId {
#define KEYFOLD_COMMAND_ID(Name) Name,
    KEYFOLD_COMMAND_IDS(KEYFOLD_COMMAND_ID)
#undef KEYFOLD_COMMAND_ID
};

// Each entry expands to +1, so the initializer reads 0 +1 +1 ... with one term per command, here
// 26.
constexpr std::size_t CommandIdCount = 0
#define KEYFOLD_COMMAND_ID(Name) +1
    KEYFOLD_COMMAND_IDS(KEYFOLD_COMMAND_ID)
#undef KEYFOLD_COMMAND_ID
    ;

// The command's object name, e.g. "aSave".
inline QLatin1String CommandName(TCommandId Id) {
    // Each entry becomes its stringized name, which gives a table in enum order; Names[7] is
    // "aSave".
    static constexpr const char *Names[] = {
#define KEYFOLD_COMMAND_ID(Name) #Name,
        KEYFOLD_COMMAND_IDS(KEYFOLD_COMMAND_ID)
#undef KEYFOLD_COMMAND_ID
    };
    // There is no bounds check: Id must be one of the enumerators, never a value cast from outside
    // 0 to CommandIdCount - 1.
    return QLatin1String(Names[static_cast<std::size_t>(Id)]);
}
