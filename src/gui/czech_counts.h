#pragma once
// Counts and questions in the forms Czech gives them: "1 bod", "2 body",
// "5 bodů"; "Přepsat jej?" for one file and "Přepsat je?" for several.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace prevod {

// The count and the noun in its form for that count: `one` for 1, `few` for
// 2 to 4, `many` for 0, 5 and more (also 21, 22, ...: "22 bodů").
QString CzechCount(std::int64_t count, const char* one, const char* few, const char* many);
inline QString PointCount(std::int64_t count)
{
    return CzechCount(count, "bod", "body", "bodů");
}
inline QString LineCount(std::int64_t count)
{
    return CzechCount(count, "řádek", "řádky", "řádků");
}

// The question before files that exist are replaced, listing them; one file
// is asked about in the singular.
std::string ReplaceFilesQuestion(const std::vector<std::string>& paths);
// The question before layers of a GeoPackage are replaced, listing them.
std::string ReplaceLayersQuestion(const std::string& geoPackage, const std::vector<std::string>& layers);

} // namespace prevod
