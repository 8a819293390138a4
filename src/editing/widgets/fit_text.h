#pragma once
// For dialogs laid out in fixed pixels: a text wider than its place gets a narrower font
// (condensed, then smaller, down to 8 pixels) instead of being cut off.
#include <QString>

class QWidget;

void FitTextWidth(QWidget *Widget, const QString &Text, int Room);
