const root = document.getElementById('root');
import('./events-M4nR8sLe.js').then(({ greeting }) => (root.textContent = greeting));
