#pragma once

// The tab "产品目录" of the main window.
void ShowGoodsList();
