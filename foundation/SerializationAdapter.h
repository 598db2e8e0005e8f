#pragma once
/// The conversion half of saving and exchanging records: an adapter turns a model object
/// into its representation (a JSON tree) and back.

#include <memory>

namespace velmorra {

/// Converts between a model object and its representation. Adapters are stateless and
/// cheap to create; owners create one when they load or save.
template <typename Model, typename Representation>
class SerializationAdapter {
 public:
  virtual ~SerializationAdapter() = default;

  /// A new model read from the representation, or null when it cannot be read.
  virtual std::unique_ptr<Model> GetModel(const Representation& representation) const = 0;
  /// The representation of the model. The model is borrowed for this call only; it is not
  /// const because reading some models creates their on-demand entries.
  virtual Representation GetRepresentation(Model* model) const = 0;
};

}  // namespace velmorra
