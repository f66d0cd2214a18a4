#pragma once

#include "option_order.h"

#include <QList>
#include <optional>

// The options of one line item gathered under their groups, for the order view and the paper.
// Groups are told apart by id when the group has one, else by name: marketplaces that send no
// group ids would otherwise run every group into the first one's caption.
struct OptionGrouping {
    struct Run {
        std::optional<OptionGroup> group; // none: options chosen outside any group
        QList<int> options;               // indexes into the item's option list, in list order
    };

    // One run per group, in the order each group first appears; options without a group make one
    // run of their own where the first of them appears.
    static QList<Run> of(const QList<OptionOrder> &options);
    static bool sameGroup(const std::optional<OptionGroup> &a, const std::optional<OptionGroup> &b);
};
