#include "goods/AA_GoodsList.h"

void ShowGoodsList() {}
