/*
 * Turns the four volumes into a hashed JSON record and back. Both directions give null without a
 * seed. Reading checks the hash before it looks at any member, and writing adds the hash once all
 * four volumes are in place.
 */
#include "progression/OptionsJSONAdapter.h"

#include "progression/HashSeeds.h"

namespace velmorra {

namespace {

// The number of a member, or nothing when the member is missing. A member of another type
// (only a hand-made record with a matching hash could hold one) reads as 0.
std::optional<float> NumberMember(const JSONObject& record, std::string_view key) {
  const JSONObjectPtr member = record.GetField(key);
  if (!member) return std::nullopt;
  return member->type == JSONObject::Type::NUMBER ? member->f : 0.0f;
}

}  // namespace

std::string OptionsRecordSeed(engine::World& world) { return std::string(HashSeeds::Of(world, HashSeed::Options)); }

std::unique_ptr<Options> OptionsJSONAdapter::GetModel(const JSONObjectPtr& representation) const {
  // The null result makes the controller use its defaults. It also covers the case of no record,
  // on which the dereferences below depend.
  if (seed_.empty() || !IsHashValid(representation)) return nullptr;
  auto options = std::make_unique<Options>();
  if (const auto value = NumberMember(*representation, MasterVolumeSerializerKey)) options->SetMasterVolume(*value);
  if (const auto value = NumberMember(*representation, SoundEffectsVolumeSerializerKey)) {
    options->SetSoundEffectsVolume(*value);
  }
  // A valid record without this member gives music volume 0, not the controller's default of 0.5,
  // because the defaults apply only when the whole record is refused.
  if (const auto value = NumberMember(*representation, MusicVolumeSerializerKey)) options->SetMusicVolume(*value);
  if (const auto value = NumberMember(*representation, UIVolumeSerializerKey)) options->SetUIVolume(*value);
  return options;
}

JSONObjectPtr OptionsJSONAdapter::GetRepresentation(Options* model) const {
  if (model == nullptr || seed_.empty()) return nullptr;
  auto representation = std::make_shared<JSONObject>(JSONObject::Type::OBJECT);
  representation->AddField(MasterVolumeSerializerKey, model->MasterVolume());
  representation->AddField(SoundEffectsVolumeSerializerKey, model->SoundEffectsVolume());
  representation->AddField(MusicVolumeSerializerKey, model->MusicVolume());
  representation->AddField(UIVolumeSerializerKey, model->UIVolume());
  return AddHash(representation);
}

}  // namespace velmorra
