#pragma once

#include "engine/core/Singletone.h"
#include "engine/resources/cResourceHandle.h"
#include "engine/resources/cXmlResource.h"

#include <map>
#include <string>

class cXmlNode;

// Every text shown to the player, as UTF-16, found by group, subgroup and id. The table is
// filled on the main thread at start-up from the text documents the game configuration lists,
// and only read afterwards, so no lock is taken. Texts are added, never removed: a returned
// reference stays valid until the manager is destroyed (a later document that stores the same
// id changes the text it refers to).
//
// Text document (names compared exactly):
//   <any>                                   document element
//     <group>                               the container: the first child named "group"
//       <any name="texts">                  a text set; children with another name are ignored
//         <group name="menu">               a group ("default" when unnamed)
//           <group name="buttons">          a subgroup ("default" when unnamed)
//             <phrase name="start" text="Start"/>
//             <group> <phrase .../> </group>   nested groups add to the enclosing subgroup
// A phrase without "name" is stored under "def", one without "text" reads "def".
class cTextManager : public Singletone<cTextManager>
{
public:
    using tIdTable = std::map<std::string, std::u16string>;
    using tSubgroupTable = std::map<std::string, tIdTable>;
    using tGroupTable = std::map<std::string, tSubgroupTable>;

    // Registers the resource type "text_resource".
    cTextManager();
    ~cTextManager() override;

    // Adds the texts of one document; a text stored again replaces the earlier one, so the
    // document loaded last wins. An empty handle does nothing; a document without the
    // container is skipped with a warning.
    void LoadTexts(const cResourceHandle<cXmlResource>& handle);

    // The text at group\subgroup\id. The id is what follows the last backslash, the subgroup
    // what lies between it and the one before, the group everything earlier; a missing group
    // or subgroup is "default". So "a\b\c\d" reads group "a\b", subgroup "c", id "d".
    const std::u16string& GetText(const std::string& path) const;

    // The stored text, or an empty string when any level is missing. Creates nothing, logs
    // nothing.
    const std::u16string& FindText(const std::string& group, const std::string& subgroup,
                                   const std::string& id) const;

    const tGroupTable& GetTable() const { return m_table; }

private:
    // The phrases of element and of every "group" nested in it, depth-first in document order.
    static void ReadPhrases(const cXmlNode* element, tIdTable& ids);

    tGroupTable m_table;
};
