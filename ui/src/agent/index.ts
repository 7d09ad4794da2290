export {
  lineDiff,
  type DiffHunk,
  type DiffLine,
  type DiffLineKind,
  type LineDiff,
} from "./lineDiff";
export { extractPlanSteps, type PlanStep, type PlanStepStatus } from "./planSteps";
export {
  joinProjectPath,
  languageFromPath,
  looksLikeFilePath,
  normalizeRelPath,
} from "./filePaths";
export { parseFenceInfo, readPathComment, type FenceInfo, type PathComment } from "./fenceInfo";
export {
  extractFileEdits,
  findFencedBlocks,
  type ExtractedFileEdit,
  type FencedBlock,
  type FileEdit,
  type FileEditStatus,
} from "./fileEdits";
