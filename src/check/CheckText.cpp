/*
 * Measures how far apart two words are, so that a likely spelling can be suggested, and turns
 * files and strings into text the checker can read and point into. Nearest ranks its candidates by
 * EditDistance. ReadTextFile records line starts in rising order, which the binary search in
 * TextFile::LineAt needs.
 */
#include "check/CheckText.h"

#include "platform/FileSystem.h"

namespace scene_check {

namespace {

std::size_t EditDistance(const std::string& a, const std::string& b)
{
    // One row of the edit-distance table is enough: row[j] is the cost of reaching the first j
    // characters of b, and diagonal keeps the cell that the loop has just overwritten.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string Trimmed(const char* keyword)
{
    std::string k = keyword;
    while (!k.empty() && k.back() == ' ')
        k.pop_back();
    return k;
}

std::string Nearest(const std::string& word, const std::vector<std::string>& candidates)
{
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        const std::size_t d = EditDistance(word, c);
        if (best.empty() || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    // Two edits pass, or a quarter of a longer word: 12 characters allow 3. Without candidates
    // best is still empty, and so is the result.
    const std::size_t allowed = std::max<std::size_t>(2, word.size() / 4);
    return bestDistance <= allowed ? best : std::string();
}

bool ReadTextFile(const std::string& name, TextFile& file)
{
    std::FILE* stream = OpenFile(name.c_str(), "r");
    if (!stream)
        return false;
    file.name = name;
    char chunk[1 << 14];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        file.text.append(chunk, got);
    std::fclose(stream);
    // The file must arrive empty, since text and starts are appended. For ab, newline, cd the
    // starts are 0 and 3, so LineAt(3) gives 2.
    file.lineStarts.push_back(0);
    for (std::size_t i = 0; i < file.text.size(); ++i) {
        if (file.text[i] == '\n')
            file.lineStarts.push_back(i + 1);
    }
    return true;
}

std::FILE* MemoryStream(const std::string& text)
{
    static const char kEmpty[] = " ";
    if (text.empty())
        return OpenMemoryForReading(kEmpty, 1);
    return OpenMemoryForReading(text.data(), text.size());
}

}  // namespace scene_check
