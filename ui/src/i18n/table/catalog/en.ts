import type { CatalogTexts } from "./ru";

export const enCatalog: CatalogTexts = {
  "catalog.autoShort": "Auto",
  "catalog.tagline.auto": "A smart router picks the best model for the task",
  "catalog.tagline.claude-5.5": "Anthropic's flagship for complex architecture and autonomous code",
  "catalog.tagline.claude-sonnet-5.5":
    "The ideal balance of speed and precision for everyday development",
  "catalog.tagline.claude-haiku-5.5": "Anthropic's instant engine for quick edits and tests",
  "catalog.tagline.claude-fable-5.2": "Maximum depth of analysis for large-scale refactoring",
  "catalog.tagline.gpt-6.2-astra": "OpenAI's flagship for system design and reasoning",
  "catalog.tagline.gpt-6.2-sol": "OpenAI's fast, confident all-rounder for UI and backend",
  "catalog.tagline.gpt-6.1-sol": "OpenAI's economical model with reasoning support",
  "catalog.tagline.gpt-6.1-terra": "A steady working model for long engineering sessions",
  "catalog.tagline.gpt-6-astra": "OpenAI's proven reasoning engine",
  "catalog.tagline.gpt-6-sol": "A light model for instant code and explanations",
  "catalog.tagline.gpt-6-luna": "Very fast iterations and frugal quota use",
  "catalog.tagline.gemini-3.8-flash": "Google's 1M+ token window for analysing whole repositories",
  "catalog.tagline.grok-4.7": "Bold, direct analysis of code and system architecture from xAI",
  "catalog.tagline.deepseek-r2": "Algorithmic reasoning and debugging at 1x quota",
  "catalog.tagline.glm-5.3-flash": "A fast and economical model from Zhipu AI",
  "catalog.tagline.kimi-k3.1-pro": "Strong agentic coding and long context from Moonshot",
  "catalog.tagline.hunyuan-4-preview": "A 1M-token context and fast generation from Tencent",
  "catalog.tagline.local-qwen3.5": "The newest all-round Qwen 3.5 — code, chat and reasoning at 0×",
  "catalog.tagline.local-qwen3-14b":
    "The flagship local Qwen 3 14B for hard tasks and architecture",
  "catalog.tagline.local-qwen3-light": "A fast, light Qwen 3 model for laptops with 8 GB RAM",
  "catalog.tagline.local-qwen3-mini":
    "An ultra-light Qwen 3 — instant answers even on a CPU without a GPU",
  "catalog.tagline.local-qwen3-coder": "A next-generation specialised agentic coder on your PC",
  "catalog.tagline.local-qwen-coder": "A proven model for refactoring and code generation offline",
  "catalog.tagline.local-llama4-scout":
    "Meta's Llama 4 MoE model with long context for powerful workstations",
  "catalog.tagline.local-llama3.3": "A large 70B model at cloud-flagship level for 48–64 GB RAM",
  "catalog.tagline.local-llama3.1": "A balanced 8B model for everyday tasks and writing",
  "catalog.tagline.local-llama3.2-light": "A compact 3B model that answers instantly on any laptop",
  "catalog.tagline.local-deepseek-r1-14b":
    "DeepSeek-R1's local reasoning engine for algorithms and debugging",
  "catalog.tagline.local-deepseek-r1-8b":
    "Affordable DeepSeek-R1 reasoning with 8B parameters for 8–12 GB RAM",
  "catalog.tagline.local-gemma3-12b":
    "Google's open Gemma 3 12B with excellent text and code quality",
  "catalog.tagline.local-gemma3-light": "The light, nimble Gemma 3 4B for quick offline hints",
  "catalog.tagline.local-devstral":
    "Mistral's agentic engineering model for edits across repositories",
  "catalog.tagline.local-mistral-7b": "A fast classic 7B model for concise answers and scripts",
  "catalog.tagline.local-phi4-14b": "Microsoft's Phi-4 14B, strong in mathematics and logic",
  "catalog.tagline.local-phi4-mini":
    "The ultra-compact Phi-4 Mini with a 128K window and a minimal load",
  "catalog.family.qwen": "Strong code, reasoning and compact models for laptops",
  "catalog.family.llama": "Meta's all-round line, from the ultra-light 3B to Llama 4 Scout",
  "catalog.family.deepseek": "Deep local reasoning, mathematics and debugging",
  "catalog.family.gemma": "Balanced, fast open models from Google",
  "catalog.family.mistral": "Agentic coding (Devstral) and the fast classic Mistral 7B",
  "catalog.family.phi": "Compact, precise models from Microsoft with strong logic",
  "sessionTitle.newTask": "New task",
  "sessionTitle.privateChat": "Private chat",
  "projectStack.local": "Local project",
  "a11y.codeEditor": "Code editor",
  "changes.noChanges": "No unsaved changes relative to HEAD.",
  "routeReason.local": "Local · Ollama · 0× quota",
};
