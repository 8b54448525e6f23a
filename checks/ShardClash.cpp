/*
 * Words the warning for a name that the shard already defines elsewhere. BaseIdTaken builds an
 * item's definition name, looks it up among the shard's names and hands a hit to Redefinition,
 * which tells from the load order which of the two definitions stops working. An empty result
 * means no clash, an empty BaseID or no shard to compare with.
 */
#include "checks/ShardClash.h"

#include "checks/SuitCheck.h"
#include "toolkit/Fields.h"

namespace setarmour {

Quoting Redefinition(std::string_view name, const ShardNames& shard,
                     const ShardNames::Definition& definition, bool function, std::string_view lost,
                     std::string_view advice) {
  Quoting quoting;
  std::string& text = quoting.message;
  const std::string& other = shard.FileOf(definition);
  // Records the offset before appending, as the message's size is then where the file name starts.
  // Text put in front of the message later would make the recorded offsets wrong.
  const auto quote = [&quoting, &other] {
    quoting.file_names.emplace_back(quoting.message.size(), other.size());
    quoting.message += other;
  };
  text = std::string(name) + " is already defined at ";
  quote();
  // Relies on Where beginning with the file name, which quote has just added, so only the
  // remainder is appended.
  text += shard.Where(definition).substr(other.size());
  if (function) {
    text += ": the server takes the function of the file it loads later, without a word";
  } else {
    text +=
        ": the server keeps the definition of the file it loads later and logs \"WARNING: "
        "Redefinition of resource with DEFNAME='" +
        std::string(name) + "'\"";
  }
  const std::string what(lost);
  if (!shard.CheckedScriptLoads()) {
    text += "; the " + what + " of whichever file loads first stops working: this one if " +
            "spheretables.scp lists this script before ";
    quote();
  } else if (shard.LoadsBeforeCheckedScript(definition)) {
    text += "; this script loads after ";
    quote();
    text += ", so the " + what + " of ";
    quote();
    text += " stops working";
  } else {
    text += "; ";
    quote();
    text += " loads after this script, so this " + what + " stops working";
  }
  text += advice;
  return quoting;
}

std::string BaseIdTaken(std::string_view suit_name, std::string_view base_id,
                        const CheckContext& context) {
  const std::string id = StripChar(base_id, ' ');
  if (context.shard == nullptr || id.empty() || id == "0") return {};
  // Suit "Dark Iron" with BaseID "0140a" gives "i_Dark_Iron_0140a".
  const std::string name = "i_" + ReplaceChar(Trim(suit_name), ' ', '_') + "_" + id;
  const auto* definition = context.shard->Find(name);
  if (definition == nullptr) return {};
  return Redefinition(name, *context.shard, *definition, false, "item",
                      "; give the item another BaseID, or remove the old definition")
      .message;
}

}  // namespace setarmour
