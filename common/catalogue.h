// An item catalogue: a vertical scroll list of nine cells inside a side panel (cell 0 the no-item cell,
// cells 1 to 8 the items), each with a video badge over it.
//
// The badges of cells 3, 5 and 7 show while the catalogue's unlock element of that cell is 0; a shown
// badge takes the cell's touches, so the cell cannot be used. Unlocking (see SidePanels::event) sets the
// element to 1 for the rest of the process, which every catalogue sharing the array sees when it is built.
#pragma once

#include <functional>
#include <memory>

#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"

constexpr int kCatalogueCells = 9;
constexpr int kBadgedCells[] = {3, 5, 7};

// The list inside its panel, in design units that are not scaled again.
struct CatalogueLayout {
    engine::Size view;
    engine::Vec2 listAt;
    float cellHeight; // the content is nine cells of view width x cellHeight, cell 0 at the top
    const char* nonePicture;
    const char* badgePicture;
};

struct CatalogueRow {
    int category;            // the number the scene applies cells under
    const char* cellPicture; // pattern with one %d for the cells 1 to 8
    int* unlocks;            // the catalogue's unlock array (element i for cell i); null: never badged
};

class Catalogue {
  public:
    using CellEvent =
        std::function<void(engine::ui::Button* sender, engine::ui::Button::TouchEventType type)>;

    // Builds the list as a child of `panel`; every cell and badge reports to `events`.
    Catalogue(engine::Node& panel, const CatalogueLayout& layout, const CatalogueRow& row, CellEvent events);

    int category() const { return row_.category; }
    engine::ui::ScrollView* list() const { return list_; }
    engine::ui::Button* cell(int i) const { return cells_[i]; }
    engine::ui::Button* badge(int i) const { return badges_[i]; }
    bool isLocked(int i) const { return badges_[i]->isVisible(); }
    // The cell `sender` is, or -1; likewise for badges.
    int cellIndexOf(const engine::ui::Button* sender) const;
    int badgeIndexOf(const engine::ui::Button* sender) const;
    // Unlocks cell `i` if its badge is the one shown for an element of 0: element := 1, badge hidden.
    // Answers whether it did.
    bool unlock(int i);

  private:
    CatalogueRow row_;
    engine::ui::ScrollView* list_ = nullptr;
    engine::ui::Button* cells_[kCatalogueCells] = {};
    engine::ui::Button* badges_[kCatalogueCells] = {};
};

// The picture of cell i of a pattern ("dress_side_dress_%d.png" and 3 give "dress_side_dress_3.png").
std::string cellPictureName(const char* pattern, int i);

// The picture an item of the look shows: cell *selector of `pattern` when there is a pattern, the selector
// is not 0 and the item's done flag (if it has one) is 1; else `otherwise` ("" for an empty sprite).
std::string chosenPicture(const char* pattern, const int* selector, const int* done, const char* otherwise);
