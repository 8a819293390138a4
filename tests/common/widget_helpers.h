#pragma once
// Helpers of the tests that drive real widgets (QtTest, offscreen).
#include "common_helpers.h"
#include <QAbstractItemView>
#include <QLineEdit>

// Shows Window, makes it the active window and waits until it is; false when it never
// becomes active (QVERIFY(ShowActive(...))).
bool ShowActive(QWidget *Window);

// The in-place editor the view has open on a node, or nullptr.
QLineEdit *InPlaceEditor(const QAbstractItemView *View);
