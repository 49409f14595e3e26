// The library's language dispatcher, as the base forms link their translation components to it.
// The data module sets it when it creates its dispatcher and clears it when freed; forms
// created while it is null keep their first language.
#pragma once
#include "platform/vcl/translation.h"

extern TsiLangDispatcher* siLangDispatcher_Main;
