#include "common/catalogue.h"

#include <cstdio>
#include <string>

using namespace engine;

std::string cellPictureName(const char* pattern, int i) {
    char name[160];
    std::snprintf(name, sizeof name, pattern, i);
    return name;
}

std::string chosenPicture(const char* pattern, const int* selector, const int* done, const char* otherwise) {
    const bool chosen = pattern && *selector != 0 && (!done || *done == 1);
    return chosen ? cellPictureName(pattern, *selector) : std::string(otherwise);
}

Catalogue::Catalogue(Node& panel, const CatalogueLayout& layout, const CatalogueRow& row, CellEvent events)
    : row_(row) {
    const float length = kCatalogueCells * layout.cellHeight;
    auto list = ui::ScrollView::create();
    list->setContentSize(layout.view);
    list->setPosition(layout.listAt);
    list->setBounceEnabled(false);
    list->setTouchEnabled(true);
    list->setInnerContainerSize({layout.view.width, length});
    list_ = panel.addChild(std::move(list));

    for (int i = 0; i < kCatalogueCells; ++i) {
        const Vec2 centre{layout.view.width / 2, length - layout.cellHeight / 2 - i * layout.cellHeight};
        auto cell = ui::Button::create(i == 0 ? std::string(layout.nonePicture)
                                              : cellPictureName(row.cellPicture, i));
        cell->setPosition(centre);
        cell->addTouchEventListener(events);
        cells_[i] = list_->addChild(std::move(cell));
        // Added after its cell, so it is drawn over it and hears touches first.
        auto badge = ui::Button::create(layout.badgePicture);
        badge->setPosition(centre);
        badge->addTouchEventListener(events);
        badge->setVisible(false);
        badges_[i] = list_->addChild(std::move(badge));
    }
    if (row_.unlocks)
        for (int i : kBadgedCells) badges_[i]->setVisible(row_.unlocks[i] == 0);
}

int Catalogue::cellIndexOf(const ui::Button* sender) const {
    for (int i = 0; i < kCatalogueCells; ++i)
        if (cells_[i] == sender) return i;
    return -1;
}

int Catalogue::badgeIndexOf(const ui::Button* sender) const {
    for (int i = 0; i < kCatalogueCells; ++i)
        if (badges_[i] == sender) return i;
    return -1;
}

bool Catalogue::unlock(int i) {
    if (i < 1 || i >= kCatalogueCells || !row_.unlocks || row_.unlocks[i] != 0) return false;
    row_.unlocks[i] = 1;
    badges_[i]->setVisible(false);
    return true;
}
