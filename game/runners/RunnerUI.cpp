/*
 * Keeps a label showing a runner's name and the number of boxes it carries. Set binds it to a
 * runner and subscribes to name changes, while Tick polls the box count and rewrites the text only
 * when it differs.
 */
#include "game/runners/RunnerUI.h"

#include "engine/core/Fields.h"
#include "engine/format/Format.h"
#include "engine/text/RichText.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

std::string RunnerUI::Text(const std::string& name, int count) {
    std::string safe = Engine::Text::EscapeRichText(name);
    // Text("Bot7", 2) reads as Bot7 (x2) with the count coloured; a count of 0 leaves just the
    // name.
    if (count <= 0) return safe;
    return Engine::Format("{0} (<color=#58EAFF>x{1}</color>)", safe, count);
}

void RunnerUI::Set(Runner* r) {
    // Dropping the old subscription first keeps a previous runner's status from updating this
    // label.
    Unsubscribe();
    runner = r;
    if (!runner) return;
    if (runner->IsPlayer && nameText) nameText->SetColor(playerMat);
    if (runner->Status) {
        nameEvent_ = &runner->Status->OnNameChangedEvent;
        nameToken_ = nameEvent_->Add([this] { UpdateText(); });
    }
    stackCount = runner->CollectCount();
    UpdateText();
}

void RunnerUI::UpdateText() {
    if (!nameText || !runner) return;
    nameText->SetText(Text(runner->Status ? runner->Status->Name : "", stackCount));
}

void RunnerUI::Tick() {
    BaseMono::Tick();
    if (runner && runner->CollectCount() != stackCount) {
        stackCount = runner->CollectCount();
        UpdateText();
    }
}

// nameEvent_ points into the runner's status, so that status must still exist when this runs.
void RunnerUI::Unsubscribe() {
    if (nameEvent_ && nameToken_) nameEvent_->Remove(nameToken_);
    nameEvent_ = nullptr;
    nameToken_ = 0;
}

void RunnerUI::OnDestroy() {
    Unsubscribe();
    BaseMono::OnDestroy();
}

void RunnerUI::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("nameText", nameText);
    f("playerMat", playerMat);
}

}  // namespace Cragwatch
