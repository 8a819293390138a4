#pragma once
#include <QWidget>
// Until the main window exists: an empty window of the right caption and size.
QWidget *CreatePlaceholderWindow();
