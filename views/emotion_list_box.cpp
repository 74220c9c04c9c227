/*
 * Provides a plain list box whose Load changes nothing yet.
 */
#include "views/emotion_list_box.h"

CEmotionListBox::CEmotionListBox() = default;

CEmotionListBox::~CEmotionListBox() = default;

void CEmotionListBox::Load() {}
