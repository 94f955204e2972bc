/*
 * Each wrapper records its text in VisibleTexts() and then hands it to Dear ImGui, so a text is
 * logged even when ImGui clips it. No widget state is kept here: the caller owns the slider value
 * and the field's string, which are changed through references.
 */
#include "host/sdl/Ui.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "host/sdl/TextLog.h"

namespace orv::sdl::ui {

void Text(std::string_view text) {
  VisibleTexts().Record(text);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void TextColoured(std::string_view text, float r, float g, float b) {
  VisibleTexts().Record(text);
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(r, g, b, 1.0f));
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
}

bool Button(std::string_view label, float width, float height) {
  const std::string s(label);
  // ImGui takes "##" and what follows as part of the widget's ID and does not show it, so
  // "Play##2" is recorded as "Play". Without "##", find gives npos and the whole label is
  // recorded.
  VisibleTexts().Record(s.substr(0, s.find("##")));
  return ImGui::Button(s.c_str(), ImVec2(width, height));
}

bool Slider(std::string_view label, float& value) {
  const std::string s(label);
  VisibleTexts().Record(s.substr(0, s.find("##")));
  return ImGui::SliderFloat(s.c_str(), &value, 0.0f, 1.0f, "%.2f");
}

bool InputText(std::string_view label, std::string& text, size_t maxLength, bool secret) {
  const std::string s(label);
  VisibleTexts().Record(s.substr(0, s.find("##")));
  if (!secret) VisibleTexts().Record(text);
  // The extra byte holds the terminating null. maxLength counts bytes; a longer text is cut in
  // this copy, while the caller's string changes only on an edit.
  std::vector<char> buf(maxLength + 1, '\0');
  text.copy(buf.data(), std::min(text.size(), maxLength));
  if (!ImGui::InputText(s.c_str(), buf.data(), buf.size(), secret ? ImGuiInputTextFlags_Password : 0)) return false;
  text = buf.data();
  return true;
}

void CentredText(std::string_view text) {
  VisibleTexts().Record(text);
  const float w = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
  ImGui::SetCursorPosX((ImGui::GetWindowSize().x - w) * 0.5f);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void WrappedText(std::string_view text) {
  VisibleTexts().Record(text);
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
}

}  // namespace orv::sdl::ui
