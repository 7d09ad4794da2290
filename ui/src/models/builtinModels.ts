import { CLOUD_MODELS } from "./cloudModels";
import { LOCAL_CATALOG } from "./localCatalog";
import type { ModelDescriptor } from "./modelDescriptor";

/** The list the program ships with: the cloud list followed by the local catalogue. */
export const BUILTIN_MODELS: readonly ModelDescriptor[] = [...CLOUD_MODELS, ...LOCAL_CATALOG];

const BUILTIN_BY_ID = new Map(BUILTIN_MODELS.map((model) => [model.id, model]));

/** The built-in descriptor with this id, if any. */
export function builtinModel(id: string): ModelDescriptor | undefined {
  return BUILTIN_BY_ID.get(id);
}
