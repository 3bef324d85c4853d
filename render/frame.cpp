#include "render/frame.h"

#include "core/state.h"

void OnMainDrawTimer() { Form1.Caption = FrameTitle(); }
std::string FrameTitle() { return Form1.Caption; }
