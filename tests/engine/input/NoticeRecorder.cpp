/*
 * Makes two recording components known to the engine and reflects their handlers as named methods:
 * one lists ten, the other just press and click, and the router tests use that gap to see a drag
 * or wheel notice pass one object and reach its ancestor.
 */
#include "tests/engine/input/NoticeRecorder.h"

namespace inputtest {

// Objects at namespace scope, so both types are registered during start-up, before a test body
// adds them.
static engine::Registration<NoticeRecorder> noticeRecorderRegistration("NoticeRecorder");
static engine::Registration<PressRecorder> pressRecorderRegistration("PressRecorder");

void NoticeRecorder::Reflect(engine::TypeBuilder<NoticeRecorder>& type) {
  type.Base<engine::Component>()
      .Method("OnPress", &NoticeRecorder::OnPress)
      .Method("OnClick", &NoticeRecorder::OnClick)
      .Method("OnHover", &NoticeRecorder::OnHover)
      .Method("OnDragStart", &NoticeRecorder::OnDragStart)
      .Method("OnDrag", &NoticeRecorder::OnDrag)
      .Method("OnDragEnd", &NoticeRecorder::OnDragEnd)
      .Method("OnScroll", &NoticeRecorder::OnScroll)
      .Method("OnFocus", &NoticeRecorder::OnFocus)
      .Method("OnKey", &NoticeRecorder::OnKey)
      .Method("OnTextInput", &NoticeRecorder::OnTextInput);
}

void PressRecorder::Reflect(engine::TypeBuilder<PressRecorder>& type) {
  type.Base<engine::Component>().Method("OnPress", &PressRecorder::OnPress).Method("OnClick", &PressRecorder::OnClick);
}

}  // namespace inputtest
