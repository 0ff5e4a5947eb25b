#pragma once

// A project header that pulls in a widget header through the Qt include root, which every Qt target sees.
#include <QtWidgets/QWidget>
