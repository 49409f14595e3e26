/*
 * Defines the shared dispatcher pointer, null until some code assigns it.
 */
#include "framework/lang.h"

TsiLangDispatcher* siLangDispatcher_Main = nullptr;
