/*
 * Gathers options into runs by a linear search over the runs found so far, comparing each option
 * with the group of the run's first one.
 */
#include "option_grouping.h"

#include <algorithm>

bool OptionGrouping::sameGroup(const std::optional<OptionGroup> &a, const std::optional<OptionGroup> &b)
{
    if (!a || !b)
        return !a && !b;
    if (a->id && b->id)
        return *a->id == *b->id;
    // An id on one side only never matches, even when both names are equal.
    if (a->id || b->id)
        return false;
    return a->name.trimmed().compare(b->name.trimmed(), Qt::CaseInsensitive) == 0;
}

QList<OptionGrouping::Run> OptionGrouping::of(const QList<OptionOrder> &options)
{
    QList<Run> runs;
    for (int i = 0; i < options.size(); ++i) {
        const std::optional<OptionGroup> &group = options[i].group;
        auto run = std::find_if(runs.begin(), runs.end(), [&group](const Run &r) { return sameGroup(r.group, group); });
        if (run == runs.end())
            runs.append(Run{group, {i}});
        else
            run->options.append(i);
    }
    return runs;
}
