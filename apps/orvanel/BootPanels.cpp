/*
 * Draws the small centred panel that fits the current start-up step and passes its button presses
 * to the BootstrapController. The controller owns the step, and Draw reads it afresh on each call;
 * the state kept here is the typed name and password. Steps without a panel of their own draw
 * nothing.
 */
#include "apps/orvanel/BootPanels.h"

#include <imgui.h>

namespace orv::app {
namespace {

constexpr ImGuiWindowFlags PANEL = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;

// Returns what ImGui::Begin returns. Dear ImGui wants an End for each Begin even when that is
// false, so callers keep End outside their if.
bool BeginPanel(const char* id) {
  const ImGuiIO& io = ImGui::GetIO();
  // The pivot of one half puts the window's middle on the screen's centre, so the panel stays
  // centred when its automatic size changes.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  return ImGui::Begin(id, nullptr, PANEL);
}

}  // namespace

void BootPanels::Draw(BootstrapController& boot) {
  const BootView& v = boot.View();
  switch (v.step) {
    case BootStep::Agreement:
      if (BeginPanel("##agreement")) {
        ImGui::TextUnformatted("Welcome to Orvanel Pool");
        ImGui::TextUnformatted("By playing you accept the terms of use.");
        if (ImGui::Button("Terms of use")) boot.BtnEula();
        ImGui::SameLine();
        if (ImGui::Button("Continue")) boot.BtnContinue();
      }
      ImGui::End();
      break;
    case BootStep::LoginScreen:
      if (BeginPanel("##login")) {
        if (v.internetUnavailableDuringLoginVisible) ImGui::TextUnformatted(v.errorConnectToInternet.c_str());
        if (ImGui::Button("Play as Guest")) boot.PlayAsGuest();
        ImGui::Separator();
        // The buffer sizes include the terminating zero: 63 bytes of name, 128 of password.
        ImGui::InputText("Name", name_, sizeof name_);
        ImGui::InputText("Password", password_, sizeof password_, ImGuiInputTextFlags_Password);
        // The button is tested first, so it is still drawn while the name is empty; pressing it
        // then does nothing.
        if (ImGui::Button("Social login") && name_[0] != '\0') boot.PlayViaSocialnet(name_, password_);
        ImGui::SameLine();
        if (ImGui::Button("Play Offline")) boot.OnBtnPlayOffline();
      }
      ImGui::End();
      break;
    case BootStep::InternetUnavailable:
      if (BeginPanel("##offline")) {
        ImGui::TextUnformatted("Cannot reach the server.");
        if (ImGui::Button("Continue")) boot.OnBtnContinue();
        ImGui::SameLine();
        if (ImGui::Button("Play Offline")) boot.OnBtnPlayOffline();
      }
      ImGui::End();
      break;
    case BootStep::UpdateRequired:
      if (BeginPanel("##update")) {
        ImGui::TextUnformatted("A new version is out.");
        if (ImGui::Button("Update")) boot.OnBtnUpdate();
        ImGui::SameLine();
        if (ImGui::Button("Quit")) boot.OnBtnQuit();
      }
      ImGui::End();
      break;
    case BootStep::Connecting:
    case BootStep::LoggingIn:
    case BootStep::Syncing:
      if (BeginPanel("##status")) ImGui::TextUnformatted(v.statusText.c_str());
      ImGui::End();
      break;
    default: break;
  }
}

}  // namespace orv::app
