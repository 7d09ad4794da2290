import type { CatalogTexts } from "./ru";

export const esCatalog: CatalogTexts = {
  "catalog.autoShort": "Auto",
  "catalog.tagline.auto": "Un router inteligente elige el mejor modelo para la tarea",
  "catalog.tagline.claude-5.5":
    "El buque insignia de Anthropic para arquitectura compleja y código autónomo",
  "catalog.tagline.claude-sonnet-5.5":
    "El equilibrio ideal entre velocidad y precisión para el desarrollo diario",
  "catalog.tagline.claude-haiku-5.5":
    "El motor instantáneo de Anthropic para cambios rápidos y pruebas",
  "catalog.tagline.claude-fable-5.2":
    "Máxima profundidad de análisis para refactorizaciones a gran escala",
  "catalog.tagline.gpt-6.2-astra":
    "El buque insignia de OpenAI para diseño de sistemas y razonamiento",
  "catalog.tagline.gpt-6.2-sol": "El todoterreno rápido y seguro de OpenAI para UI y backend",
  "catalog.tagline.gpt-6.1-sol": "El modelo económico de OpenAI con razonamiento",
  "catalog.tagline.gpt-6.1-terra":
    "Un modelo de trabajo estable para sesiones de ingeniería largas",
  "catalog.tagline.gpt-6-astra": "El motor de razonamiento probado de OpenAI",
  "catalog.tagline.gpt-6-sol": "Un modelo ligero para código y explicaciones al instante",
  "catalog.tagline.gpt-6-luna": "Iteraciones muy rápidas y un consumo de cuota contenido",
  "catalog.tagline.gemini-3.8-flash":
    "La ventana de más de 1M de tokens de Google para analizar repositorios enteros",
  "catalog.tagline.grok-4.7":
    "Análisis audaz y directo de código y arquitectura de sistemas de xAI",
  "catalog.tagline.deepseek-r2": "Razonamiento algorítmico y depuración con un consumo de 1x",
  "catalog.tagline.glm-5.3-flash": "Un modelo rápido y económico de Zhipu AI",
  "catalog.tagline.kimi-k3.1-pro": "Programación agéntica sólida y contexto largo de Moonshot",
  "catalog.tagline.hunyuan-4-preview": "Contexto de 1M de tokens y generación rápida de Tencent",
  "catalog.tagline.local-qwen3.5":
    "El Qwen 3.5 más reciente y versátil — código, diálogo y razonamiento a 0×",
  "catalog.tagline.local-qwen3-14b":
    "El Qwen 3 14B local insignia para tareas difíciles y arquitectura",
  "catalog.tagline.local-qwen3-light":
    "Un modelo Qwen 3 rápido y ligero para portátiles con 8 GB de RAM",
  "catalog.tagline.local-qwen3-mini":
    "Un Qwen 3 ultraligero — respuestas al instante incluso en CPU sin GPU",
  "catalog.tagline.local-qwen3-coder":
    "Un programador agéntico especializado de nueva generación en tu PC",
  "catalog.tagline.local-qwen-coder":
    "Un modelo probado para refactorizar y generar código sin conexión",
  "catalog.tagline.local-llama4-scout":
    "El modelo MoE Meta Llama 4 con contexto largo para estaciones potentes",
  "catalog.tagline.local-llama3.3":
    "Un gran modelo 70B al nivel de los insignia en la nube para 48–64 GB de RAM",
  "catalog.tagline.local-llama3.1": "Un modelo 8B equilibrado para tareas diarias y textos",
  "catalog.tagline.local-llama3.2-light":
    "Un modelo 3B compacto que responde al instante en cualquier portátil",
  "catalog.tagline.local-deepseek-r1-14b":
    "El motor de razonamiento local DeepSeek-R1 para algoritmos y depuración",
  "catalog.tagline.local-deepseek-r1-8b":
    "Razonamiento asequible de DeepSeek-R1 con 8B parámetros para 8–12 GB de RAM",
  "catalog.tagline.local-gemma3-12b":
    "El modelo abierto Gemma 3 12B de Google con excelente calidad de texto y código",
  "catalog.tagline.local-gemma3-light":
    "El ligero y ágil Gemma 3 4B para sugerencias rápidas sin conexión",
  "catalog.tagline.local-devstral":
    "El modelo de ingeniería agéntica de Mistral para cambios en repositorios",
  "catalog.tagline.local-mistral-7b":
    "Un modelo 7B clásico y rápido para respuestas concisas y scripts",
  "catalog.tagline.local-phi4-14b": "Phi-4 14B de Microsoft, fuerte en matemáticas y lógica",
  "catalog.tagline.local-phi4-mini":
    "El ultracompacto Phi-4 Mini con ventana de 128K y carga mínima",
  "catalog.family.qwen": "Código sólido, razonamiento y modelos compactos para portátiles",
  "catalog.family.llama": "La línea versátil de Meta, del ultraligero 3B a Llama 4 Scout",
  "catalog.family.deepseek": "Razonamiento local profundo, matemáticas y depuración",
  "catalog.family.gemma": "Modelos abiertos equilibrados y rápidos de Google",
  "catalog.family.mistral": "Programación agéntica (Devstral) y el clásico rápido Mistral 7B",
  "catalog.family.phi": "Modelos compactos y precisos de Microsoft con lógica sólida",
  "sessionTitle.newTask": "Nueva tarea",
  "sessionTitle.privateChat": "Chat privado",
  "projectStack.local": "Proyecto local",
  "a11y.codeEditor": "Editor de código",
  "changes.noChanges": "No hay cambios sin guardar respecto a HEAD.",
  "routeReason.local": "Local · Ollama · 0× de cuota",
};
