/*
 * Joins a count to its Czech noun form and builds the two overwrite questions, which share one way
 * of listing their items.
 */
#include "gui/czech_counts.h"

namespace prevod {

QString CzechCount(std::int64_t count, const char* one, const char* few, const char* many)
{
    // A negative count also takes `many`.
    const char* noun = count == 1 ? one : count >= 2 && count <= 4 ? few : many;
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(noun);
}

namespace {

// The newline precedes each item, so the first starts below the question's colon and none trails
// the last.
std::string Listed(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& item : items)
        list += "\n" + item;
    return list;
}

} // namespace

std::string ReplaceFilesQuestion(const std::vector<std::string>& paths)
{
    // An empty list would get the plural too.
    if (paths.size() == 1)
        return "Tento soubor už existuje:" + Listed(paths) + "\n\nPřepsat jej?";
    return "Tyto soubory už existují:" + Listed(paths) + "\n\nPřepsat je?";
}

std::string ReplaceLayersQuestion(const std::string& geoPackage, const std::vector<std::string>& layers)
{
    // The pronoun follows gender: "ji" for vrstva, "jej" for soubor.
    if (layers.size() == 1)
        return "GeoPackage " + geoPackage + " už obsahuje vrstvu:" + Listed(layers) + "\n\nPřepsat ji?";
    return "GeoPackage " + geoPackage + " už obsahuje vrstvy:" + Listed(layers) + "\n\nPřepsat je?";
}

} // namespace prevod
