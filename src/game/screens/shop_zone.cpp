/*
 * Runs the unit shop of a picked building. Rebuild fills `entries_` with the building's catalogue
 * types that the team has unlocked. Each entry is a display unit hung under the private scene root
 * `spinny_`, drawn by this zone's own camera and render queue. On every frame, DrawContents lays
 * out the grid from the real window rect, renders the models, then draws the cash and the selected
 * entry's information panel. Buy spawns the selected type on the shop structure's hex, spends the
 * cash, saves an undo step, remembers the choice for the building and returns the game to its turn
 * state. Entries are cleared on hide and in the destructor, before the scene root is destroyed.
 */
#include "game/screens/shop_zone.h"

#include <algorithm>

#include "engine/core/random_streams.h"
#include "engine/gui/dialog_control.h"
#include "engine/gui/dialog_system.h"
#include "engine/gui/text_wrap.h"
#include "engine/gui/bitmap_font.h"
#include "engine/render/render_target.h"
#include "engine/scene/light_desc.h"
#include "engine/scene/render_queue.h"
#include "engine/scene/scene_node.h"
#include "engine/scene/scene_view.h"
#include "game/battle/battle_context.h"
#include "game/battle/battle_types.h"
#include "game/battle/structure.h"
#include "game/screens/button_drawers.h"
#include "game/screens/hud_zones.h"
#include "game/screens/screen_draw.h"
#include "game/screens/zone_layout.h"
#include "game/screens/zone_registry.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/teams/team_services.h"
#include "game/units/unit.h"
#include "game/units/unit_factory.h"
#include "game/units/unit_tables.h"
#include "game/units/unit_texts.h"

namespace game {
namespace {

// Catalogues by building. The array order is the order of the entries and of the grid cells, less
// any locked types.
constexpr int kFactoryTypes[] = {UT_APC,      UT_TRUCK,      UT_ANTIAIR,   UT_LIGHT_TANK,
                                 UT_MED_TANK, UT_HEAVY_TANK, UT_ARTILLERY, UT_MLRS};
constexpr int kAirportTypes[] = {UT_SKYHOOK, UT_FIGHTER, UT_BOMBER};
constexpr int kDockyardTypes[] = {UT_FERRY, UT_DESTROYER, UT_AEGIS, UT_CRUISER};
constexpr int kBarracksTypes[] = {UT_GRUNT, UT_TROOPER, UT_ENGINEER, UT_GRENADIER, UT_SNIPER, UT_SUPERSOLDIER};

// Values passed to the display units' SetHighlight: affordable and not selected, not affordable,
// and the selected entry.
constexpr int kHighlightAffordable = 0;
constexpr int kHighlightUnavailable = 1;
constexpr int kHighlightSelected = 2;
// Values passed to the Buy control's SetDisabled: 1 disables it and 0 enables it.
constexpr int kDisabled = 1;
constexpr int kEnabled = 0;
// How far above the information panel's foot its five rating rows start.
constexpr int kRatingRowsLift = 136;
// How long the cash line stays in colour 2 after a refused buy; DrawContents counts it down by
// frame time.
constexpr float kFlashSeconds = 0.1f;
// Source rects: the frame from the uibits sheet laid over the model grid and the information
// panel, and the tab from the Zoomer sheet.
const engine::IntRect kPanelFrame{0, 0, 426, 372};
const engine::IntRect kTab{502, 664, 258, 86};
// The shop's camera: near and far planes, field of view and where it stands.
constexpr float kNear = 0.1f;
constexpr float kFar = 10.0f;
constexpr float kFov = 35.0f;
constexpr engine::Vec3 kEye{0.0f, 0.3f, -4.7f};
// Each model leans back and turns a little so its top and side show.
constexpr float kModelTilt = -25.0f;
constexpr float kModelTurn = 10.0f;

// Turns the window-relative rects of SidePanelRect into screen rects by adding the window's
// position.
engine::IntRect Moved(engine::IntRect rect, int x, int y) {
    rect.x += x;
    rect.y += y;
    return rect;
}

// The cost number after the same inline glyph code that the cash line starts with.
engine::WideString CostText(int cost) { return Prefixed("@X[000]", NumberText(cost)); }

}  // namespace

// If the window is not made, no buttons, view, queue or scene root exist; the destructor and
// DrawModels check for that. The Buy label is filled by SetBuyLabel. The model-area button has no
// label and is never drawn; it only catches presses over the grid.
ShopZone::ShopZone(ScreenServices& services) : TitledZone(services) {
    if (!CreateWindow(BaseRect({0, 0, kBaseWidth, kBaseHeight}))) return;
    AddButton(kShopBuy, MenuButtonRect(7), engine::WideString(), 4);
    AddButton(kShopCancel, MenuButtonRect(6), services.Text("GEN_CANCEL"), 5);
    AddButton(kShopModelArea, SidePanelRect(3, true), engine::WideString(), 0);
    // The camera first covers the 960 by 640 panel centred on the screen; drawing narrows it to the model area.
    view_ = std::make_unique<engine::SceneView>();
    const int width = services.ScreenWidth();
    const int height = services.ScreenHeight();
    // For example, a 1280 by 720 screen gives a viewport of {160, 40, 960, 640}.
    view_->Init({width / 2 - kBaseWidth / 2, height / 2 - kBaseHeight / 2, kBaseWidth, kBaseHeight},
                engine::Camera::kAutoAspect, kNear, kFar);
    queue_ = std::make_unique<engine::RenderQueue>();
    // Every display unit is attached under this root, and the queue renders only this scene.
    spinny_ = engine::SceneNode::Init(0, "ShopSpinny");
    queue_->SetScene(spinny_);
}

ShopZone::~ShopZone() {
    // The display units take their models off the scene root before it goes.
    ClearEntries();
    // The queue lets go of the root before the root is destroyed.
    if (queue_) queue_->SetScene(nullptr);
    if (spinny_ != nullptr) spinny_->Destroy();
    spinny_ = nullptr;
    view_.reset();
    queue_.reset();
}

// Any other building gives an empty span, so Rebuild lists nothing and Buy stays disabled.
std::span<const int> ShopZone::CatalogueOf(int building) {
    switch (building) {
        case kStructureFactory: return kFactoryTypes;
        case kStructureAirport: return kAirportTypes;
        case kStructureDockyard: return kDockyardTypes;
        case kStructureBarracks: return kBarracksTypes;
        default: return {};
    }
}

// Null without a game object, and also outside a battle.
TeamManager* ShopZone::Teams() const {
    return Services().game != nullptr ? Services().game->GetTeamManager() : nullptr;
}

Team* ShopZone::CurrentTeam() const {
    TeamManager* teams = Teams();
    return teams != nullptr ? teams->GetCurrentTeam() : nullptr;
}

// Index into the team's LastBought: the barracks is slot 0, and types up to three below it are
// slots 1 to 3. Any other value, including types below kStructureFactory, gives -1 and nothing is
// remembered.
int ShopZone::RememberedSlot() const {
    const int slot = kStructureBarracks - catalogue_;
    return slot >= 0 && slot < 4 && catalogue_ >= kStructureFactory ? slot : -1;
}

// Resetting each entry drops its display unit. With `count_` at 0, every loop over the entries
// stops at once.
void ShopZone::ClearEntries() {
    for (ShopEntry& entry : entries_) entry = ShopEntry{};
    count_ = 0;
}

// Showing slides the top bar and the turn button away and lists the current building afresh.
// Hiding shows them again (not exclusively) and drops the display units, so none outlive the
// visit.
int ShopZone::OnShow(bool shown) {
    const ZoneRegistry* zones = Services().zones;
    if (shown) {
        for (const ZoneId id : {ZoneId::kTopBar, ZoneId::kTurnButton}) {
            if (auto* panel = FindZone<SlidingZone>(zones, id)) panel->SlideOut();
        }
        selected_ = 0;
        Rebuild();
        SetBuyLabel();
    } else {
        for (const ZoneId id : {ZoneId::kTopBar, ZoneId::kTurnButton}) {
            if (Zone* panel = FindZone<Zone>(zones, id)) panel->SetShown(true, false);
        }
        ClearEntries();
    }
    return 1;
}

// The catalogue comes from the picked structure's type, and is 0 without one. The teams, the
// current team and the battle are all needed; without any of them `count_` stays 0. Affordability
// is fixed here from the cash at this moment and is not updated while the shop is open.
void ShopZone::Rebuild() {
    ClearEntries();
    const ScreenGame* game = Services().game;
    const Structure* picked = game != nullptr ? game->GetPickedStructure() : nullptr;
    catalogue_ = picked != nullptr ? picked->GetType() : 0;
    TeamManager* teams = Teams();
    Team* team = CurrentTeam();
    BattleContext* battle = Services().game != nullptr ? Services().game->GetBattle() : nullptr;
    if (teams != nullptr && team != nullptr && battle != nullptr) {
        for (const int type : CatalogueOf(catalogue_)) {
            if (count_ >= kMaxShopEntries) break;
            // Locked types are skipped, so entry indices need not match catalogue positions.
            if (!teams->Services().IsUnitTypeUnlocked(type)) continue;
            ShopEntry& entry = entries_[static_cast<std::size_t>(count_)];
            entry.unitType = type;
            entry.cost = GetUnitTypeCost(type);
            entry.affordable = team->GetCash() >= entry.cost;
            entry.display = CreateUnit(*battle, type, team, kPictureUnitId);
            if (entry.display != nullptr) {
                entry.display->ReturnToIdle();
                // The model stands at the scene's origin; drawing places it in its grid cell.
                engine::Matrix44 local = entry.display->GetView().GetLocalMatrix();
                // Row 3 holds the translation; zeroing it keeps the rotation and scale.
                local.SetRow(3, {0.0f, 0.0f, 0.0f});
                entry.display->GetView().SetLocalMatrix(local);
                entry.display->GetView().AttachUnder(spinny_);
            }
            ++count_;
        }
    }
    const int width = Services().ScreenWidth();
    const int height = Services().ScreenHeight();
    // A first layout for the centred window; DrawContents lays the grid out again from the real
    // window rect each frame.
    LayOutGrid(width / 2 - kBaseWidth / 2, height / 2 - kBaseHeight / 2);
    if (engine::DialogControl* buy = Control(kShopBuy)) buy->SetDisabled(count_ > 0 ? kEnabled : kDisabled);
    if (count_ == 0) return;
    // The remembered choice when it is listed, else the first entry, selected either way so it is lit.
    int index = 0;
    const int slot = RememberedSlot();
    // Without a remembered slot, or when the remembered type is not listed, index stays 0.
    for (int i = 0; slot >= 0 && i < count_; ++i) {
        if (entries_[static_cast<std::size_t>(i)].unitType == team->LastBought()[static_cast<std::size_t>(slot)]) {
            index = i;
            break;
        }
    }
    Select(index);
}

// Up to three columns, with as many rows as needed. For example, 4 entries give 3 columns and 2
// rows, and entry 3 goes to column 0, row 1. Hit cells split the model area evenly with integer
// division, so a few leftover pixels at the right and bottom belong to no cell. Model positions
// are 0.9 apart and centred on the origin: 3 columns give x of -0.9, 0 and 0.9, and 2 rows give y
// of 0.45 and -0.45.
void ShopZone::LayOutGrid(int windowX, int windowY) {
    if (count_ == 0) return;
    const engine::IntRect area = Moved(SidePanelRect(3, true), windowX, windowY);
    const int columns = std::min(count_, 3);
    const int rows = (count_ + columns - 1) / columns;
    for (int n = 0; n < count_; ++n) {
        ShopEntry& entry = entries_[static_cast<std::size_t>(n)];
        const int column = n % columns;
        const int row = n / columns;
        entry.hitRect = {area.x + column * area.width / columns, area.y + row * area.height / rows,
                         area.width / columns, area.height / rows};
        entry.modelPosition = {static_cast<float>(column) * 0.9f + static_cast<float>(1 - columns) * 0.45f,
                               static_cast<float>(rows - 1) * 0.45f - static_cast<float>(row) * 0.9f};
    }
}

// An index out of range is ignored. Every model is reset to its affordability highlight first, so
// only one model carries the selected highlight.
void ShopZone::Select(int index) {
    if (index < 0 || index >= count_) return;
    for (int i = 0; i < count_; ++i) {
        ShopEntry& entry = entries_[static_cast<std::size_t>(i)];
        if (entry.display != nullptr) {
            entry.display->SetHighlight(entry.affordable ? kHighlightAffordable : kHighlightUnavailable);
        }
    }
    selected_ = index;
    if (Unit* unit = entries_[static_cast<std::size_t>(index)].display.get()) unit->SetHighlight(kHighlightSelected);
    SetBuyLabel();
}

// An affordable entry reads "buy" and its cost; otherwise the cost text is coloured 2 before the
// cost. With no entries the label is the plain buy text.
void ShopZone::SetBuyLabel() {
    engine::DialogControl* buy = Control(kShopBuy);
    if (buy == nullptr) return;
    if (count_ == 0) {
        buy->SetText(Services().Text("GEN_BUY"));
        return;
    }
    const ShopEntry& entry = entries_[static_cast<std::size_t>(selected_)];
    engine::WideString label = entry.affordable ? Services().Text("GEN_BUY")
                                                : Prefixed("@C[2]", Services().Text("GEN_COST"));
    label.AppendNarrow(" ");
    label.Append(CostText(entry.cost));
    buy->SetText(label);
}

// While the panel is still zooming in, presses return 0 and releases return 1, and nothing acts.
// Presses count only on the model area, where they hit-test the grid cells at the GUI pointer. A
// press between cells does nothing. The click sound plays only when the selection changes.
int ShopZone::OnControl(bool pressed, int controlId) {
    if (!IsFullyOpen()) return pressed ? 0 : 1;
    ScreenServices& services = Services();
    if (pressed) {
        if (controlId != kShopModelArea) return 0;
        int x = 0;
        int y = 0;
        engine::GetGuiPointer(x, y);
        for (int i = 0; i < count_; ++i) {
            if (!entries_[static_cast<std::size_t>(i)].hitRect.Contains(x, y)) continue;
            if (i != selected_) services.PlayUiSound(kUiClick);
            Select(i);
            break;
        }
        return 0;
    }
    if (controlId == kShopCancel) {
        services.PlayUiSound(kUiClick);
        Leave();
    } else if (controlId == kShopBuy) {
        Buy();
    }
    return 1;
}

// `count_` is above 0 only when Rebuild got a battle from the game, so `game` is non-null below.
void ShopZone::Buy() {
    ScreenServices& services = Services();
    if (count_ == 0) {
        services.PlayUiSound(kUiFail);
        return;
    }
    const ShopEntry& entry = entries_[static_cast<std::size_t>(selected_)];
    // Uses the affordability fixed at Rebuild. A refusal plays the fail sound and flashes the cash
    // line.
    if (!entry.affordable) {
        services.PlayUiSound(kUiFail);
        flash_ = kFlashSeconds;
        return;
    }
    TeamManager* teams = Teams();
    Team* team = CurrentTeam();
    const Structure* pad = services.game->GetShopStructure();
    BattleContext* battle = services.game->GetBattle();
    if (team != nullptr && pad != nullptr && battle != nullptr) {
        // The facing is drawn from the battle's random streams with bounds 0 and 5, so it is
        // replayed with the battle's other random draws.
        const int facing = battle->GetRandomStreams().NextInt(0, 5, 0);
        // Cash is spent, an undo step saved and the click played only when SpawnUnit returns
        // non-zero.
        if (team->SpawnUnit(entry.unitType, pad->GetHex(), facing, true, 1.0f) != 0) {
            team->AddCash(-entry.cost);
            teams->SaveUndo(nullptr);
            services.PlayUiSound(kUiClick);
        }
    }
    // The choice is remembered and the shop left whether or not the spawn succeeded.
    const int slot = RememberedSlot();
    if (team != nullptr && slot >= 0) team->LastBought()[static_cast<std::size_t>(slot)] = entry.unitType;
    Leave();
}

// Hides the window, then sends the game back to its turn state.
void ShopZone::Leave() {
    CloseZone(*this);
    if (Services().game != nullptr) Services().game->SetState(kGameBackToTurnState);
}

// Only the back notice is handled; other codes return 0.
int ShopZone::OnKey(int code) {
    if (code != engine::kNoticeBack) return 0;
    Leave();
    return 1;
}

int ShopZone::DrawControl(int controlId, const engine::IntRect& rect) {
    const engine::DialogControl* control = Control(controlId);
    if (control == nullptr) return 0;
    // Controls are not drawn while zooming. The model area is never drawn as a button, because the
    // 3D models show there.
    if (!IsFullyOpen() || controlId == kShopModelArea) return 1;
    // OpeningGrow makes the buttons start 16 pixels larger and shrink after the zoom ends.
    DrawMenuButton(Services(), *control, rect, OpeningGrow(), false);
    return 1;
}

int ShopZone::DrawContents(ZoneWindow& window) {
    ScreenServices& services = Services();
    const engine::IntRect w = window.GetRect();
    DrawArt(services, kArtZoomer, {0, 0, kBaseWidth, kBaseHeight}, w);
    DrawArt(services, kArtZoomer, kTab, BaseRect({w.x + 702, w.y, kTab.width, kTab.height}));
    if (count_ > 0) {
        const engine::IntRect area = Moved(SidePanelRect(3, true), w.x, w.y);
        // The grid is laid out from the live window rect before the models are placed from it.
        LayOutGrid(w.x, w.y);
        for (int i = 0; i < count_; ++i) {
            if (Unit* unit = entries_[static_cast<std::size_t>(i)].display.get()) unit->UpdateAnimation();
        }
        DrawModels(area);
        // The frame is drawn after the models so it sits over them.
        DrawArt(services, kArtUiBits, kPanelFrame, area);
    }
    // The 3D pass is resolved before the text below is drawn.
    if (services.target != nullptr) services.target->Resolve();

    // The flash falls by frame time and stops at 0.
    flash_ = std::max(flash_ - services.FrameSeconds(), 0.0f);
    const Team* team = CurrentTeam();
    engine::WideString cash("@X[000]");
    if (flash_ > 0.0f) cash.AppendNarrow("@C[2]");
    cash.Append(NumberText(team != nullptr ? team->GetCash() : 0));
    DrawScreenText(services, FontId::kLarge, cash, w.x + w.width - 40, w.y + 42, kAlignRight);

    if (count_ > 0) DrawInformation(Moved(SidePanelRect(3, false), w.x, w.y));
    // Returning 1 tells TitledZone::Draw that the contents are drawn, so it skips its fallback
    // panel.
    return 1;
}

void ShopZone::DrawModels(const engine::IntRect& area) {
    engine::RenderTargetBase* target = Services().target;
    if (target == nullptr || !view_ || !queue_ || spinny_ == nullptr) return;
    // The camera is narrowed from the centred panel to the model area, with a fixed aspect of 1.
    view_->SetViewport(area);
    view_->SetAspect(1.0f);
    engine::Matrix44 eye;
    eye.SetTranslationV(kEye);
    view_->GetViewTransform().SetFov(kFov);
    view_->GetViewTransform().SetMatrix(eye);
    engine::Matrix44 tilt;
    // The light is turned 30 degrees about X and then 30 degrees about Y.
    tilt.InitRotationX(30.0f);
    engine::Matrix44 turn;
    turn.InitRotationY(30.0f);
    engine::Matrix44 lightMatrix;
    engine::Matrix44::Multiply(tilt, turn, lightMatrix);
    engine::LightDesc& light = queue_->GetLight(0);
    light.SetMatrix(lightMatrix);
    light.SetEnabled(1);
    // The models take their grid places before the queue copies their matrices, so a frame shows this
    // frame's layout.
    for (int i = 0; i < count_; ++i) {
        ShopEntry& entry = entries_[static_cast<std::size_t>(i)];
        if (entry.display == nullptr) continue;
        engine::Matrix44 place;
        // Each model is tilted, then turned in its own frame, and moved to its grid position at
        // depth 0.
        place.InitRotationX(kModelTilt);
        place.RotateYLocal(kModelTurn);
        place.SetRow(3, {entry.modelPosition.x, entry.modelPosition.y, 0.0f});
        entry.display->GetView().SetLocalMatrix(place);
    }
    // World matrices are refreshed before the queue is built, so the placements above take effect
    // in this frame.
    spinny_->UpdateWorldMatrix();
    view_->UpdateFrustum();
    queue_->Build(&view_->GetViewTransform().GetMatrix());
    // The depth is cleared so that depth left by earlier drawing does not hide the models.
    target->ClearDepth();
    target->RenderScene(queue_.get(), view_.get());
}

// Draws the selected entry: its name at +40, its long description in colour 3 at +80, the range
// and four rating rows for an armed unit, and the detail text. The frame goes on last.
void ShopZone::DrawInformation(const engine::IntRect& panel) {
    ScreenServices& services = Services();
    const ShopEntry& entry = entries_[static_cast<std::size_t>(selected_)];
    const int type = entry.unitType;
    const int middle = panel.x + panel.width / 2;
    engine::WideString text;
    UnitTypeName(text, type);
    DrawScreenText(services, FontId::kLarge, text, middle, panel.y + 40, kAlignCentre);
    UnitTypeLongDesc(text, type);
    DrawScreenText(services, FontId::kMain, Prefixed("@C[3]", text), middle, panel.y + 80, kAlignCentre);

    // An entry whose display unit could not be made shows no ratings.
    if (entry.display != nullptr && entry.display->IsArmed()) {
        const UnitParams& params = GetUnitParams(type);
        // Five rows 24 pixels apart: the last row's 32-pixel rating glyphs end 8 pixels inside the frame.
        int y = panel.y + panel.height - kRatingRowsLift;
        engine::WideString label = Prefixed("@C[4]", services.Text("BIO_ATTACKRANGE"));
        label.AppendNarrow("@J[200]");
        DrawScreenText(services, FontId::kMain, label, panel.x + 15, y, kAlignLeft);
        // Drawn as "min - max".
        engine::WideString range = Prefixed("@C[4]", NumberText(params.minRange));
        range.AppendNarrow(" - ");
        range.Append(NumberText(params.maxRange));
        DrawScreenText(services, FontId::kMain, range, panel.x + panel.width - 20, y, kAlignRight);
        const std::pair<const char*, int> ratings[] = {{"BIO_VSINFANTRY", params.vsInfantry},
                                                       {"BIO_VSVEHICLES", params.vsVehicles},
                                                       {"BIO_VSAIRBORNE", params.vsAirborne},
                                                       {"BIO_VSSHIPS", params.vsShips}};
        for (const auto& [key, rating] : ratings) {
            y += 24;
            DrawScreenText(services, FontId::kMain, Prefixed("@C[4]", services.Text(key)), panel.x + 15, y,
                           kAlignLeft);
            DrawRatings(rating, panel.x + panel.width - 15, y);
        }
    }

    // Escaped newlines become real line breaks before wrapping. The text is wrapped to the panel
    // width less 40 and starts at +130; it is skipped without the main font.
    UnitTypeDetailText(text, type);
    text.UnescapeNewlines();
    if (engine::BitmapFont* font = services.Font(FontId::kMain)) {
        engine::TextWrap wrap;
        wrap.Wrap(*font, Prefixed("@C[4]", text), panel.width - 40);
        DrawTextLines(services, FontId::kMain, wrap, panel.x + 20, panel.y + 130, kAlignLeft);
    }
    DrawArt(services, kArtUiBits, kPanelFrame, panel);
}

// A rating of 0 or less draws a single "@X[010]" glyph. Otherwise the "@X[009]" glyph is drawn
// rating times, leftwards from `right`, 24 pixels apart: a rating of 3 puts glyphs at right,
// right-24 and right-48.
void ShopZone::DrawRatings(int rating, int right, int y) {
    if (rating <= 0) {
        DrawScreenText(Services(), FontId::kMain, engine::WideString("@X[010]"), right, y, kAlignRight);
        return;
    }
    for (int i = 0; i < rating; ++i) {
        DrawScreenText(Services(), FontId::kMain, engine::WideString("@X[009]"), right - 24 * i, y, kAlignRight);
    }
}

}  // namespace game
